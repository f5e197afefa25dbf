// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's browser tests share: the static server and Debian's Chromium.
import { spawn } from "node:child_process";
import { chromium } from "playwright-core";

export const executable = process.env.SIDEREON_CHROMIUM || "/usr/bin/chromium";

// python3 -m http.server on a port the system picks, bound to 127.0.0.1: [child, base URL].
export function serve(site) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                    "--directory", site], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error(`no server: ${out}`)), 10000);
    const look = (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve([child, `http://127.0.0.1:${m[1]}/`]);
      }
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
}

// Chromium, headless, with a profile of its own in `profile` and no network of its own
// (this machine's closed network refuses its background connections); `options` add to it.
export function launch(profile, options = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: executable,
    headless: true,
    viewport: { width: 1200, height: 800 },
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    ...options,
  });
}
