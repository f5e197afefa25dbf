// SPDX-License-Identifier: GPL-3.0-or-later
// The page's binding: one Model with the commands the window calls, for the page's script,
// which paints the frame it describes, forwards input here and moves files. Nothing here
// decides what the program does; that is the commands' work.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/classroom.h"
#include "commands/history.h"
#include "commands/method_choice.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/parameter_fields.h"
#include "commands/path_preview.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/number_text.h"
#include "core/stats_rounding.h"
#include "core/system_stats.h"
#include "files/records.h"
#include "files/settings_apply.h"
#include "frame/frame.h"
#include "view/view_transform.h"

namespace sidereon::web {

namespace {

using emscripten::val;

// The files the page hands over or takes back live in the module's own memory file system.
constexpr const char* kOpenedFile = "/tmp/opened.pla";
constexpr const char* kSavedFile = "/tmp/saved.pla";
// The body names beside them ("Jména"), as the window keeps them beside a system file.
constexpr const char* kOpenedNames = "/tmp/opened.pla.names";
constexpr const char* kSavedNames = "/tmp/saved.pla.names";

// A light desktop scheme, as a default Qt palette gives it.
class PageScheme : public ColorScheme {
  public:
    Rgb schemeColor(std::uint32_t index) const override {
        switch (index) {
            case system_color::kWindow:
            case system_color::kInfoBackground:
                return rgbOf(255, 255, 255);
            case system_color::kWindowText:
            case system_color::kInfoText:
            case 7:
            case 18:
                return rgbOf(0, 0, 0);
            case system_color::kButtonShadow:
                return rgbOf(160, 160, 160);
            default:
                return rgbOf(239, 239, 239);
        }
    }
};

// Message boxes wait in a queue for the page to show them, in the order they came.
class PageDialogs : public UserDialogs {
  public:
    void showMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
    }
    // The page asks nothing before a system replaces the current one (it has undo).
    bool askYesNo(std::string_view, std::string_view) override { return false; }

    std::vector<std::pair<std::string, std::string>> messages;
};

class PageFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> SaveDialog1Execute() override { return kSavedFile; }
    std::optional<std::string> OpenDialog1Execute() override { return kOpenedFile; }
};

// The body dialog's state, which the page shows as a form.
class PageBodyDialog : public BodyDialog {
  public:
    explicit PageBodyDialog(Model& model) : model_(model) {}
    void setField(int index, std::string_view text) override {
        fields[static_cast<std::size_t>(index - 1)] = std::string(text);
    }
    void setPanelColor(Color color) override { panel = color; }
    void setDialogMode(int m) override { mode = m; }
    void setEditedBody(int slot) override { edited = slot; }
    void showModeless() override {
        open = true;
        modal = false;
        follow = model_.bodies.FollowIndex == edited;
        ++shown;
    }
    // A page cannot wait: the form opens and the page holds its ticks while it is open, as
    // the window's run stands while its modal dialog is.
    void showModal() override {
        showModeless();
        modal = true;
    }
    void apply() override { applyWith(fields, follow, std::nullopt); }
    BodyDialogContents contents() const override {
        BodyDialogContents c;
        c.x = fields[0];
        c.y = fields[1];
        c.vx = fields[2];
        c.vy = fields[3];
        c.mass = fields[4];
        c.color = panel;
        c.mode = mode;
        c.editedBody = edited;
        c.follow = follow;
        return c;
    }
    bool applyWith(const std::array<std::string, 5>& texts, bool followIt,
                   std::optional<std::string_view> name) {
        BodyDialogInput input{texts[0], texts[1], texts[2], texts[3], texts[4],
                              panel,    mode,     edited,   followIt};
        const bool close = ApplyBodyDialog(model_, input, name);
        if (close) {
            open = false;
            modal = false;
        }
        return close;
    }

    std::array<std::string, 5> fields{"0", "0", "0", "0", "1"};
    Color panel = Color::rgb(255, 0, 0);  // the body dialog's first colour
    int mode = 1;
    int edited = 0;
    bool open = false;
    bool modal = false;
    bool follow = false;
    int shown = 0;

  private:
    Model& model_;
};

// Counts the model's ticks, so the page's tests see how many ticks a clock tick ran.
class TickCounter : public TickListener {
  public:
    void runStarted(const Model&) override {}
    void tickDone(const Model&, const StepReport&) override { ++ticks; }
    double ticks = 0;
};

std::vector<std::uint8_t> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

val bytesOf(const std::vector<std::uint8_t>& bytes) {
    val out = val::global("Uint8Array").new_(bytes.size());
    out.call<void>("set", val(emscripten::typed_memory_view(bytes.size(), bytes.data())));
    return out;
}

}  // namespace

class Page {
  public:
    Page(int width, int height) : fields_(model_), mouse_(model_, fields_, dialog_) {
        model_.dialogs = &dialogs_;
        model_.tickListener = &ticks_;
        // The standard settings, as the window without a settings file and sidereon-run take
        // them.
        ApplySettingsRecord(model_, defaultSettings(PlatformFamily::NT), &fields_);
        TakeParameterFieldsIntoForce(model_, fields_);
        resize(width, height);
    }

    void resize(int width, int height) {
        width_ = width;
        height_ = height;
        FormResize(model_, width, height);
        ClearCanvas(model_);
        RefreshBodies(model_);
    }
    // The surface changed size because the page's own bars did ("Velké písmo"), not the
    // window: the discs keep their place about the new centre and the standing picture,
    // overlays and all, is drawn anew, as the window's picture stays when its bar grows.
    void relayout(int width, int height) {
        resize(width, height);
        DrawVelocityVectors(model_);
        DrawAccelerationVectors(model_);
    }

    // The ticks the window's 1 ms clock would have delivered, each one run at the pace in
    // use as the window's clock runs it; none while a modal form is open (the window's run
    // stands then). The clock ticks delivered.
    int advance(int ticks) {
        int done = 0;
        for (; done < ticks && model_.run.Running() && !dialog_.modal; ++done) {
            PacedTimer1Timer(model_);
        }
        return done;
    }
    // The model's ticks since the page began, by a run or by "Krok".
    double ticks() const { return ticks_.ticks; }

    // "Krok" and the Right-arrow key (and its repeat while held).
    bool step() { return !dialog_.modal && StepOnce(model_); }
    bool stepKey() { return !dialog_.modal && StepKey(model_); }
    // "Rychlost".
    void setPace(int pace) { SetPace(model_, pace); }
    // "Čas" and "Vynulovat čas".
    void showClock(bool on) { ShowClock(model_, on); }
    void resetClock() { ResetClock(model_); }
    double simulatedTime() const { return model_.simulatedTime; }
    // "Pravítko", "Hodnoty", "Jen sledované těleso", "Jména", "Velké písmo".
    void showTape(bool on) { ShowTape(model_, on); }
    double tapeLength() const { return sidereon::tapeLength(model_); }
    void showValues(bool on) { ShowValues(model_, on); }
    void showFollowedValuesOnly(bool on) { ShowFollowedValuesOnly(model_, on); }
    void showNames(bool on) { ShowNames(model_, on); }
    void showLargePrint(bool on) { ShowLargePrint(model_, on); }
    std::string valuesText(int slot) const { return sidereon::valuesText(model_, slot); }
    // "Krátké popisky" and "bez popisků", by the names the program keeps them under.
    bool setVectorLabels(const std::string& name) {
        const std::optional<VectorLabels> labels = vectorLabelsFromName(name);
        if (labels) {
            SetVectorLabels(model_, *labels);
        }
        return labels.has_value();
    }
    bool running() const { return model_.run.Running(); }
    void startStop() { StartOrStop(model_); }
    void reverse() { ReverseVelocities(model_); }

    void loadPreset(int preset) { LoadPreset(model_, fields_, static_cast<Preset>(preset)); }
    void newProject() { NewProject(model_, fields_); }
    void clearSystem() { ClearSystem(model_); }

    // A file the user handed the page, and the names file handed with it (null for none):
    // the window's checks and message on a bad one.
    void openFile(const std::string& bytes) { openFileWithNames(bytes, val::null()); }
    void openFileWithNames(const std::string& bytes, val names) {
        {
            std::ofstream out(kOpenedFile, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::remove(kOpenedNames);
        if (!names.isNull() && !names.isUndefined()) {
            const std::string text = names.as<std::string>();
            std::ofstream out(kOpenedNames, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        PageFileDialogs files;
        LoadSystem(model_, files);
    }
    // The system as "Uložit" writes it; empty when the write failed (the message says so).
    val saveFile() {
        PageFileDialogs files;
        std::remove(kSavedFile);
        std::remove(kSavedNames);
        SaveSystem(model_, files);
        return bytesOf(readAll(kSavedFile));
    }
    // The names file the last save wrote beside the system; empty when it wrote none.
    val savedNames() const { return bytesOf(readAll(kSavedNames)); }

    // The tool bar's fields.
    std::string fieldText(int field) const {
        return std::string(fields_.text(static_cast<ParameterFields::Field>(field)));
    }
    void typeField(int field, const std::string& text) {
        fields_.typeText(static_cast<ParameterFields::Field>(field), text);
    }
    void endTyping(int field) { fields_.endTyping(static_cast<ParameterFields::Field>(field)); }
    void stepField(int field, bool up) {
        switch (field) {
            case ParameterFields::G:
                fields_.stepKappa(up);
                break;
            case ParameterFields::Z:
                fields_.stepZoom(up);
                break;
            default:
                fields_.stepAccuracy(up);
                break;
        }
    }

    // "Zobrazit" and "Nástroje".
    void toggleVelocityVectors() { ToggleVelocityVectors(model_); }
    void toggleAccelerationVectors() { ToggleAccelerationVectors(model_); }
    void showTrails(bool on) { ShowTrails(model_, on); }
    void setTrailLength(int ticks) { SetTrailLength(model_, ticks); }
    void clearTrails() { ClearTrails(model_); }
    void showPreview(bool on) { ShowPreview(model_, on); }
    void setPreviewLength(int ticks) { SetPreviewLength(model_, ticks); }
    void showCentreOfMass(bool on) { ShowCentreOfMass(model_, on); }
    void followCentreOfMass(bool on) { FollowCentreOfMass(model_, on); }
    void showGrid(bool on) { ShowGrid(model_, on); }
    void showScaleBar(bool on) { ShowScaleBar(model_, on); }
    void resetView() { ResetView(model_, fields_); }
    void panBy(double dx, double dy) { PanViewByPixels(model_, dx, dy); }
    // The arrows ("Šipky"): 0 up, 1 down, 2 left, 3 right.
    void panArrow(int arrow) {
        switch (arrow) {
            case 0:
                PanViewUp(model_);
                break;
            case 1:
                PanViewDown(model_);
                break;
            case 2:
                PanViewLeft(model_);
                break;
            default:
                PanViewRight(model_);
                break;
        }
    }
    bool chooseMethod(int method) {
        return ChooseMethod(model_, static_cast<IntegrationMethod>(method));
    }
    int method() const { return static_cast<int>(model_.method); }
    val state() const {
        val s = val::object();
        s.set("velocityVectors", model_.settings.ShowVelocityVectors);
        s.set("accelerationVectors", model_.settings.ShowAccelerationVectors);
        s.set("trails", model_.trails.enabled());
        s.set("trailLength", model_.trails.capacity());
        s.set("preview", model_.extras.preview);
        s.set("previewLength", model_.extras.previewTicks);
        s.set("centreOfMass", model_.extras.centreOfMass);
        s.set("followCentre", model_.extras.followCentre);
        s.set("grid", model_.extras.grid);
        s.set("scaleBar", model_.extras.scaleBar);
        s.set("running", model_.run.Running());
        s.set("canUndo", model_.history.canUndo());
        s.set("canRedo", model_.history.canRedo());
        s.set("bodies", model_.bodies.BodyCount);
        s.set("start", std::string(model_.status.start1Caption()));
        const Classroom& c = model_.classroom;
        s.set("clock", model_.extras.clock);
        s.set("pace", c.pace);
        s.set("paceText", std::string(paceText(c.pace)));
        s.set("tape", c.tape);
        s.set("values", c.values);
        s.set("followedOnly", c.followedOnly);
        s.set("names", c.names);
        s.set("largePrint", c.largePrint);
        s.set("textScale", textScale(model_));
        s.set("vectorLabels", std::string(vectorLabelsName(c.vectorLabels)));
        return s;
    }

    // The pointer, in the surface's pixels, routed as the window's surface routes it: a
    // press on a disc is the disc's (but the tape's with "Pravítko" on), a left press keeps
    // the pointer for what it pressed until its release, and the tape takes what is its own
    // before the body commands see it. `button` is the one pressed or released, `buttons`
    // those held.
    void pointerDown(int px, int py, unsigned button, unsigned buttons) {
        const unsigned set = buttons | button;
        if (int slot = tapeTakesPress(model_, button) ? 0 : discAt(px, py)) {
            if (button == kLeftButton) {
                capture_ = Capture::Disc;
            }
            mouse_.DiscMouseDown(slot, set);
            return;
        }
        if (button == kLeftButton) {
            capture_ = Capture::Surface;
        }
        if (!TapePointerDown(model_, px, py, set)) {
            mouse_.FormMouseDown(px, py, set);
        }
    }
    void pointerMove(int px, int py, unsigned buttons) {
        if (capture_ == Capture::Disc) {
            return;  // the disc has the pointer and does nothing with movements
        }
        if ((capture_ == Capture::Surface || overEmptySurface(px, py)) &&
            !TapePointerMove(model_, px, py)) {
            mouse_.FormMouseMove(px, py, buttons);
        }
    }
    void pointerUp(int px, int py, unsigned button, unsigned buttons) {
        const Capture capture = capture_;
        if (button == kLeftButton) {
            capture_ = Capture::None;
        }
        if (capture == Capture::Disc && button == kLeftButton) {
            return;
        }
        if (((capture == Capture::Surface && button == kLeftButton) || overEmptySurface(px, py)) &&
            !TapePointerUp(model_, px, py, buttons | button)) {
            mouse_.FormMouseUp(px, py, buttons | button);
        }
    }
    // Where the wheel and a pinch zoom about: the pointer's place, as a move tells it.
    void pointAt(int px, int py) { mouse_.FormMouseMove(px, py, 0); }
    void wheel(bool up) {
        if (up) {
            mouse_.FormMouseWheelUp();
        } else {
            mouse_.FormMouseWheelDown();
        }
    }
    bool overEmptySurface(int px, int py) const {
        return px >= 0 && py >= 0 && px < width_ && py < height_ && discAt(px, py) == 0;
    }
    // The highest slot whose disc covers the pixel, as the window's surface tests it.
    int discAt(int px, int py) const {
        for (int n = kMaxBodies; n >= 1; --n) {
            const Body& body = model_.bodies.at(n);
            const Disc& d = body.Shape;
            if (body.Active && d.visible && px >= d.left && px < d.left + d.width && py >= d.top &&
                py < d.top + d.height) {
                return n;
            }
        }
        return 0;
    }

    // The body form.
    val dialog() const {
        val d = val::object();
        d.set("open", dialog_.open);
        d.set("modal", dialog_.modal);
        d.set("mode", dialog_.mode);
        d.set("edited", dialog_.edited);
        d.set("follow", dialog_.follow);
        d.set("shown", dialog_.shown);
        // "Jména": the name field, with the edited body's name.
        d.set("named", model_.classroom.names);
        const bool known = dialog_.mode != 1 && dialog_.edited >= 1 && dialog_.edited <= kMaxBodies;
        d.set("name",
              known ? model_.classroom.bodyNames[static_cast<std::size_t>(dialog_.edited)] : "");
        d.set("color", static_cast<unsigned>(PageScheme().resolve(dialog_.panel) & 0xFFFFFF));
        val f = val::array();
        for (const std::string& t : dialog_.fields) {
            f.call<void>("push", t);
        }
        d.set("fields", f);
        return d;
    }
    bool applyDialog(val texts, unsigned rgb, bool follow) {
        return applyDialogNamed(texts, rgb, follow, val::null());
    }
    // `name` is the name field while "Jména" shows it, null otherwise.
    bool applyDialogNamed(val texts, unsigned rgb, bool follow, val name) {
        std::array<std::string, 5> t;
        for (std::size_t i = 0; i < 5; ++i) {
            t[i] = texts[i].as<std::string>();
            dialog_.fields[i] = t[i];
        }
        dialog_.panel =
            Color::rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb));
        dialog_.follow = follow;
        std::string given;
        std::optional<std::string_view> named;
        if (!name.isNull() && !name.isUndefined()) {
            given = name.as<std::string>();
            named = given;
        }
        return dialog_.applyWith(t, follow, named);
    }
    void closeDialog() {
        dialog_.open = false;
        dialog_.modal = false;
    }
    // "Zadat ručně(mouse3)": the form closes and the run stands, so the middle button can
    // point the edited body's velocity; its release applies the form as it then holds.
    void pointByHand() {
        if (model_.run.Running()) {
            ToggleRun(model_);
        }
        closeDialog();
        ClearCanvas(model_);
        RefreshBodies(model_);
        DrawVelocityVectors(model_);
        DrawAccelerationVectors(model_);
    }
    void deleteBody() {
        DeleteBody(model_, dialog_.edited);
        closeDialog();
    }

    bool undo() { return Undo(model_, fields_); }
    bool redo() { return Redo(model_, fields_); }

    // Message boxes since the last call: [[text, caption], ...].
    val takeMessages() {
        val out = val::array();
        for (auto& [text, caption] : dialogs_.messages) {
            val m = val::array();
            m.call<void>("push", text);
            m.call<void>("push", caption);
            out.call<void>("push", m);
        }
        dialogs_.messages.clear();
        return out;
    }
    std::string panel(int index) const { return std::string(model_.status.panel(index)); }

    // The energy readout: the total, its parts and the drift since the run started.
    val energy() const {
        const SystemStats raw = ComputeSystemStats(model_.bodies, model_.settings.Kappa);
        const StatsRounding rounding = StatsRoundingOf(model_.bodies, raw);
        const SystemStats s = WithRoundingZeros(raw, rounding);
        const char sep = model_.decimalSeparator;
        val e = val::object();
        e.set("total", formatGeneral(s.total, 6, sep));
        e.set("kinetic", formatGeneral(s.kinetic, 6, sep));
        e.set("potential", formatGeneral(s.potential, 6, sep));
        e.set("momentum", formatGeneral(s.momentum, 6, sep));
        std::string drift;
        if (model_.run.startEnergy) {
            if (auto d = RelativeDrift(*model_.run.startEnergy, raw.total)) {
                drift = formatGeneral(ShownDrift(*d, *model_.run.startEnergy, raw.total, rounding),
                                      3, sep);
            }
        }
        e.set("drift", drift);
        return e;
    }

    // The path preview, computed in pieces on the page's one thread by the same computation
    // the window's worker runs: a new start begins afresh, and each call goes on for about
    // `budgetMs` milliseconds.
    void stepPreview(double budgetMs) {
        if (!model_.extras.preview || model_.run.Running()) {
            preview_.reset();
            return;
        }
        PreviewInput input = previewInput(model_);
        if (!preview_ || !SameStart(input, asked_)) {
            asked_ = input;
            preview_ = std::make_unique<PreviewComputation>(input);
        }
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(static_cast<long long>(budgetMs * 1000));
        while (preview_->advance(16) && std::chrono::steady_clock::now() < until) {
        }
    }
    bool previewComplete() const { return preview_ && preview_->path().complete; }

    // The frame, as the frame layer builds it, packed for the painter: `ints` and `doubles`
    // in the order the script reads them, the labels in `texts`. World points come mapped to
    // the surface's pixels.
    val frame() {
        describeFrame(frame_, model_, width_, height_, PageScheme(), &trails_,
                      preview_ ? &preview_->path() : nullptr);
        ints_.clear();
        doubles_.clear();
        val texts = val::array();
        const Frame& f = frame_;
        auto put = [&](auto v) { ints_.push_back(static_cast<std::int32_t>(v)); };
        put(f.width);
        put(f.height);
        put(f.background);
        put(f.overlay);
        put(f.discsAt);
        put(f.ops.size());
        put(f.discs.size());
        put(f.trails.size());
        put(f.previewLines.size());
        put(f.rings.size());
        put(f.gridX.size());
        put(f.gridY.size());
        put(f.cross);
        put(f.scaleBar);
        put(scaleBarY(f.height, f.bottomInset));
        put(kScaleBarMargin);
        put(f.trailLength);
        for (const Frame::Op& op : f.ops) {
            put(op.line);
            put(op.x1);
            put(op.y1);
            put(op.x2);
            put(op.y2);
            put(op.color);
            put(op.background);
            if (!op.line) {
                texts.call<void>("push", std::string(op.text, op.textLength));
            }
        }
        for (const Frame::DiscShape& d : f.discs) {
            put(d.left);
            put(d.top);
            put(d.width);
            put(d.height);
            put(d.color);
        }
        auto points = [&](const WorldPoint* from, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const WorldPoint p = WorldToScreenExact(f.view, from[i].x, from[i].y);
                doubles_.push_back(p.x);
                doubles_.push_back(p.y);
            }
        };
        for (const Frame::Trail& t : f.trails) {
            put(t.color);
            put(t.count);
            points(f.trailPoints->data() + t.first, t.count);
        }
        for (const Frame::PreviewLine& l : f.previewLines) {
            put(l.color);
            put(l.count);
            points(f.previewPoints.data() + l.first, l.count);
        }
        for (const Frame::Ring& r : f.rings) {
            put(r.color);
            points(&r.at, 1);
        }
        for (double x : f.gridX) {
            doubles_.push_back(x);
        }
        for (double y : f.gridY) {
            doubles_.push_back(y);
        }
        if (f.cross) {
            const PixelPoint c = WorldToScreen(f.view, f.crossAt.x, f.crossAt.y);
            put(c.x);
            put(c.y);
        }
        if (f.scaleBar) {
            doubles_.push_back(f.barPixels);
            texts.call<void>("push", f.barLabel);
        }
        // After the window's frame: the clock's readout and the classroom's overlay.
        put(!f.timeLabel.empty());
        if (!f.timeLabel.empty()) {
            texts.call<void>("push", f.timeLabel);
        }
        const ClassroomOverlay& c = f.classroom;
        put(c.textScale);
        put(c.tapeColor);
        put(c.textColor);
        put(c.boxColor);
        put(c.tape);
        put(c.labels.size());
        auto label = [&](const ClassroomOverlay::Label& l) {
            put(l.line);
            doubles_.push_back(l.at.x);
            doubles_.push_back(l.at.y);
            texts.call<void>("push", l.text);
        };
        if (c.tape) {
            put(c.fromSnapped);
            put(c.toSnapped);
            doubles_.push_back(c.tapeFrom.x);
            doubles_.push_back(c.tapeFrom.y);
            doubles_.push_back(c.tapeTo.x);
            doubles_.push_back(c.tapeTo.y);
            label(c.tapeLabel);
        }
        for (const ClassroomOverlay::Label& l : c.labels) {
            label(l);
        }
        val out = val::object();
        out.set("ints", val(emscripten::typed_memory_view(ints_.size(), ints_.data())));
        out.set("doubles", val(emscripten::typed_memory_view(doubles_.size(), doubles_.data())));
        out.set("texts", texts);
        return out;
    }

    // The bytes of the system as it stands (what "Uložit" would write), for the tests.
    val systemBytes() const { return bytesOf(encodeSystem(model_)); }

  private:
    Model model_;
    PageDialogs dialogs_;
    TickCounter ticks_;
    ParameterFields fields_;
    PageBodyDialog dialog_{model_};
    MouseHandlers mouse_;
    enum class Capture { None, Surface, Disc };
    Capture capture_ = Capture::None;
    int width_ = 0, height_ = 0;
    Frame frame_;
    TrailStorage trails_;
    std::vector<std::int32_t> ints_;
    std::vector<double> doubles_;
    std::unique_ptr<PreviewComputation> preview_;
    PreviewInput asked_;
};

// The methods' captions for the method list, in their order.
val methods() {
    val out = val::array();
    for (IntegrationMethod m : kAllMethods) {
        out.call<void>("push", std::string(methodCaption(m)));
    }
    return out;
}

EMSCRIPTEN_BINDINGS(sidereon) {
    using emscripten::class_;
    using emscripten::function;
    class_<Page>("Page")
        .constructor<int, int>()
        .function("resize", &Page::resize)
        .function("relayout", &Page::relayout)
        .function("advance", &Page::advance)
        .function("ticks", &Page::ticks)
        .function("step", &Page::step)
        .function("stepKey", &Page::stepKey)
        .function("setPace", &Page::setPace)
        .function("showClock", &Page::showClock)
        .function("resetClock", &Page::resetClock)
        .function("simulatedTime", &Page::simulatedTime)
        .function("showTape", &Page::showTape)
        .function("tapeLength", &Page::tapeLength)
        .function("showValues", &Page::showValues)
        .function("showFollowedValuesOnly", &Page::showFollowedValuesOnly)
        .function("showNames", &Page::showNames)
        .function("showLargePrint", &Page::showLargePrint)
        .function("valuesText", &Page::valuesText)
        .function("setVectorLabels", &Page::setVectorLabels)
        .function("savedNames", &Page::savedNames)
        .function("running", &Page::running)
        .function("startStop", &Page::startStop)
        .function("reverse", &Page::reverse)
        .function("loadPreset", &Page::loadPreset)
        .function("newProject", &Page::newProject)
        .function("clearSystem", &Page::clearSystem)
        .function("openFile", &Page::openFile)
        .function("openFileWithNames", &Page::openFileWithNames)
        .function("saveFile", &Page::saveFile)
        .function("fieldText", &Page::fieldText)
        .function("typeField", &Page::typeField)
        .function("endTyping", &Page::endTyping)
        .function("stepField", &Page::stepField)
        .function("toggleVelocityVectors", &Page::toggleVelocityVectors)
        .function("toggleAccelerationVectors", &Page::toggleAccelerationVectors)
        .function("showTrails", &Page::showTrails)
        .function("setTrailLength", &Page::setTrailLength)
        .function("clearTrails", &Page::clearTrails)
        .function("showPreview", &Page::showPreview)
        .function("setPreviewLength", &Page::setPreviewLength)
        .function("showCentreOfMass", &Page::showCentreOfMass)
        .function("followCentreOfMass", &Page::followCentreOfMass)
        .function("showGrid", &Page::showGrid)
        .function("showScaleBar", &Page::showScaleBar)
        .function("resetView", &Page::resetView)
        .function("panBy", &Page::panBy)
        .function("panArrow", &Page::panArrow)
        .function("chooseMethod", &Page::chooseMethod)
        .function("method", &Page::method)
        .function("state", &Page::state)
        .function("pointerDown", &Page::pointerDown)
        .function("pointerMove", &Page::pointerMove)
        .function("pointerUp", &Page::pointerUp)
        .function("pointAt", &Page::pointAt)
        .function("wheel", &Page::wheel)
        .function("discAt", &Page::discAt)
        .function("dialog", &Page::dialog)
        .function("applyDialog", &Page::applyDialog)
        .function("applyDialogNamed", &Page::applyDialogNamed)
        .function("closeDialog", &Page::closeDialog)
        .function("deleteBody", &Page::deleteBody)
        .function("pointByHand", &Page::pointByHand)
        .function("undo", &Page::undo)
        .function("redo", &Page::redo)
        .function("takeMessages", &Page::takeMessages)
        .function("panel", &Page::panel)
        .function("energy", &Page::energy)
        .function("stepPreview", &Page::stepPreview)
        .function("previewComplete", &Page::previewComplete)
        .function("frame", &Page::frame)
        .function("systemBytes", &Page::systemBytes);
    function("methods", &methods);
    function(
        "paceCount", +[] { return kPaceCount; });
    function(
        "stepRepeatDelayMs", +[] { return kStepRepeatDelayMs; });
    function(
        "stepRepeatIntervalMs", +[] { return kStepRepeatIntervalMs; });
}

}  // namespace sidereon::web
