// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon._sidereon: the runner's model for Python. Every rule is the runner's or the layers'
// below it; this file only turns Python's values into the texts and plans the runner takes,
// and the model's numbers into numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <atomic>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/method_choice.h"
#include "commands/model.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "common/options.h"
#include "common/run_outputs.h"
#include "common/run_setup.h"
#include "core/presets.h"
#include "core/system_stats.h"
#include "ensemble/run_record.h"
#include "ensemble/sha256.h"
#include "ensemble/summary.h"
#include "ensemble/sweep_table.h"
#include "files/records.h"
#include "files/stats_csv.h"
#include "files/system_file.h"
#include "runner/batch_run.h"
#include "runner/run_values.h"
#include "runner/single_run.h"
#include "runner/sweep_rows.h"

namespace py = pybind11;
namespace fs = std::filesystem;

namespace sidereon::python {

namespace {

// A file that cannot be opened, read or written: OSError in Python.
struct HeldTickError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised for empty paths, failed opens, failed writes and unreadable summaries. The translator
// registered in the module's init turns it into OSError, while badValue ends as ValueError, so the
// choice between the two decides what a Python caller has to catch.
struct FileFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// pybind11 turns value_error into Python's ValueError. Being noreturn, it can stand as the last
// statement of functions that return a value, such as integerText, without a return after it.
[[noreturn]] void badValue(const std::string& message) {
    throw py::value_error(message);
}

// Python's numbers (numpy's scalars among them) as the runner's option texts, so that its
// checks decide.
std::string integerText(const py::handle& value, const char* name) {
    // Python's bool is a subclass of int, so without this test True would pass PyNumber_Index and
    // be read as 1.
    if (!py::isinstance<py::bool_>(value)) {
        // PyNumber_Index takes ints, numpy integers and whatever else has __index__, but refuses
        // floats, so 3 passes and 3.0 does not. It gives a new reference, which reinterpret_steal
        // takes over. The text comes from Python's own str, so a value too large for 64 bits still
        // reaches the range checks whole instead of wrapping.
        if (PyObject* index = PyNumber_Index(value.ptr())) {
            return py::str(py::reinterpret_steal<py::object>(index)).cast<std::string>();
        }
        // PyNumber_Index left a TypeError set in the interpreter. It has to go before another
        // exception is thrown, or the two would be mixed up.
        PyErr_Clear();
    }
    badValue(std::string(name) + ": needs a whole number");
}

// Takes what Python can turn into a float, except bool and str, and hands it on as text. NaN and
// infinity get through here too: whether they are allowed is for the value parser that reads the
// text.
std::string realText(const py::handle& value, const char* name) {
    if (!py::isinstance<py::bool_>(value) && !py::isinstance<py::str>(value)) {
        const double v = PyFloat_AsDouble(value.ptr());
        // PyFloat_AsDouble returns -1.0 both for a failure and for the number -1.0, so the error
        // flag has to tell them apart. For -1.0 without an error the text is returned as for other
        // numbers.
        if (!(v == -1.0 && PyErr_Occurred())) {
            return tools::realShortest(v);
        }
        // The failed conversion's own error is dropped so that the message below, which names the
        // argument, is the one raised.
        PyErr_Clear();
    }
    badValue(std::string(name) + ": needs a number");
}

// Unwraps a value parsed by one of the tools parsers. When there is no value, the parser's own
// words for what it needs become the ValueError, with the Python argument's name in front.
template <typename T>
T taken(const tools::TakenValue<T>& v, const char* name) {
    if (!v.value) {
        badValue(std::string(name) + ": " + v.needs);
    }
    return *v.value;
}

// Parses a whole number with the runner's count rule. takeCount gives back a function bound to n:
// called with the text, it either fills n or returns the words for what is needed. Callers pass a
// minimum of 0 for tick counts and 1 for intervals and jobs; runTrace divides by its interval, so
// its minimum of 1 must stay.
long long countArgument(const py::handle& value, const char* name, long long minimum) {
    long long n = 0;
    if (auto needs = tools::takeCount(&n, minimum)(integerText(value, name))) {
        badValue(std::string(name) + ": " + *needs);
    }
    return n;
}

// Turns a method's name into its enum value. The refusal lists the names from methodNameList, so
// the message follows the table of methods without a change here.
IntegrationMethod methodArgument(const std::string& name) {
    if (auto method = methodFromName(name)) {
        return *method;
    }
    badValue("method: must be one of " + methodNameList());
}

// None gives an empty optional, which means that no kappa was asked for, as opposed to any number.
// A number goes through realText and then the runner's own kappa check.
std::optional<double> kappaArgument(const py::object& kappa) {
    if (kappa.is_none()) {
        return std::nullopt;
    }
    return taken(tools::kappaValue(realText(kappa, "kappa")), "kappa");
}

std::optional<std::int32_t> accuracyArgument(const py::object& accuracy) {
    if (accuracy.is_none()) {
        return std::nullopt;
    }
    return taken(tools::accuracyValue(integerText(accuracy, "accuracy")), "accuracy");
}

// An absent path becomes an empty string, which is how a plan says that it has no such file.
// setupFailure relies on the same convention when it skips empty names.
std::string pathArgument(const std::optional<fs::path>& path) {
    return path ? path->string() : std::string();
}

// A setup message names the file it is about when a file failed.
[[noreturn]] void setupFailure(const std::string& message, const tools::RunPlan& plan) {
    // Only a message that starts with one of the plan's file names and a colon is a file's
    // failure; rfind with position 0 is a starts-with test. With plan.system "a.pla", the message
    // "a.pla: no such file" becomes OSError, while "kappa: needs a number" falls through to
    // ValueError. Empty names are skipped, since their prefix would be a bare colon.
    for (const std::string* file : {&plan.system, &plan.settings}) {
        if (!file->empty() && message.rfind(*file + ":", 0) == 0) {
            throw FileFault(message);
        }
    }
    badValue(message);
}

// A structured view of one slot of the table, field for field on Body's own layout.
py::dtype bodyDtype() {
    // Builds the dtype from three parallel lists, so names, formats and offsets must be appended
    // together. The offsets follow Body by themselves through offsetof, but the formats are
    // written by hand: changing a member's type in Body needs a change here, or numpy would
    // misread its bytes.
    py::list names, formats, offsets;
    auto field = [&](const char* name, const char* format, std::size_t offset) {
        names.append(name);
        formats.append(format);
        offsets.append(offset);
    };
    field("x", "<f8", offsetof(Body, X));
    field("y", "<f8", offsetof(Body, Y));
    field("vx", "<f8", offsetof(Body, VX));
    field("vy", "<f8", offsetof(Body, VY));
    field("prev_vx", "<f8", offsetof(Body, PrevVX));
    field("prev_vy", "<f8", offsetof(Body, PrevVY));
    field("mass", "<f8", offsetof(Body, Mass));
    field("dvx", "<f8", offsetof(Body, DVX));
    field("dvy", "<f8", offsetof(Body, DVY));
    field("size", "<f8", offsetof(Body, Size));
    // The colour sits two structs deep, so its offset is the sum of the three offsets on the way
    // down: the disc in the body, the colour in the disc and the number in the colour.
    field("color", "<u4", offsetof(Body, Shape) + offsetof(Disc, color) + offsetof(Color, value));
    field("active", "?", offsetof(Body, Active));
    py::dict layout;
    layout["names"] = names;
    layout["formats"] = formats;
    layout["offsets"] = offsets;
    // The item size is the whole struct, so padding and members without a field are stepped over
    // and the next row starts at the next Body.
    layout["itemsize"] = sizeof(Body);
    return py::dtype::from_args(layout);
}

// Hands a vector's memory to numpy without copying it. The values must already lie in row-major
// order and their number must equal the product of the shape; nothing here checks that. It makes
// Python objects, so the GIL must be held.
template <typename T>
py::array ownedArray(std::vector<T>&& values, std::vector<py::ssize_t> shape,
                     py::dtype dtype = py::dtype::of<T>()) {
    auto* heap = new std::vector<T>(std::move(values));
    // The capsule owns the heap vector and deletes it when the last array that refers to it is
    // gone, so the array may outlive the builder that filled it.
    py::capsule owner(heap, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    std::vector<py::ssize_t> strides(shape.size());
    py::ssize_t stride = static_cast<py::ssize_t>(sizeof(T));
    // Strides are worked out from the last dimension backwards. For doubles of shape 3 by 4 the
    // last stride is 8 bytes and the first is 8 * 4 = 32, the length of one row.
    for (std::size_t i = shape.size(); i-- > 0;) {
        strides[i] = stride;
        stride *= shape[i];
    }
    // Passing an owner as the base makes numpy refer to the given memory; without one, pybind11
    // would copy the data.
    return py::array(dtype, shape, strides, heap->data(), owner);
}

// The settings in effect, as the runner took them.
struct SettingsView {
    // Held by value, so the object Python gets is a snapshot and does not follow later changes to
    // the simulation it came from.
    Settings settings;
    // Zoom is taken from the model's view and the accuracy from currentAccuracy, so both are
    // stored beside the Settings record and not read out of it.
    double zoom = 0.0;
    std::int32_t accuracy = 0;
};

// Serves load_settings and Simulation.settings alike, so both show the same fields in the same
// way.
SettingsView settingsOf(const Model& model) {
    return {model.settings, model.view.Zoom, currentAccuracy(model)};
}

// The trace of one run: one row per recorded tick, one column per slot that held a body at
// any of them.
struct Trace {
    // The first two arrays have one entry for each row and slot has one for each column; the
    // others are rows by columns. Entry [r, c] of each of them speaks of the body in slot[c] at
    // step[r].
    py::array step, time, slot, x, y, vx, vy, mass, active;
    py::ssize_t rows = 0;
};

// Collects the trace in plain C++ vectors, since record runs while the GIL is released and may not
// touch Python objects. Each two-dimensional quantity is one flat row-major vector. finish turns
// them into numpy arrays and has to be called once the GIL is held again.
class TraceBuilder {
  public:
    // Must be made before the first tick is run: the slots active at that moment get the first
    // columns. Slots are numbered from 1, and the loop collects them in ascending order, the order
    // the columns keep.
    TraceBuilder(const Model& model, long long rows) {
        std::vector<int> slots;
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (model.bodies.at(n).Active) {
                slots.push_back(n);
            }
        }
        layOut(slots);
        // Room for the rows asked for, up to what a large trace takes; beyond that it grows.
        constexpr std::size_t kMostReserved = std::size_t{1} << 24;
        // An empty table would give a width of 0 and a division by zero below, so at least 1 is
        // used.
        const std::size_t width = std::max<std::size_t>(1, slots.size());
        // Caps the reservation at 2^24 = 16777216 cells for each quantity. With 10 slots that is
        // at most 1677721 rows, however many steps were asked for, so a very long run does not
        // claim all its memory at the start. A longer trace still works, as the vectors grow.
        const std::size_t reserved =
            std::min(static_cast<std::size_t>(rows), kMostReserved / width);
        // Uses the true number of slots, which may be 0. Since reserved was divided by the width,
        // the product stays within the cap and cannot overflow.
        const std::size_t cells = reserved * slots.size();
        steps_.reserve(reserved);
        times_.reserve(reserved);
        for (auto* column : columns()) {
            column->reserve(cells);
        }
        active_.reserve(cells);
    }

    // Appends one row for the system as it stands now. Afterwards each of the two-dimensional
    // vectors holds exactly steps_.size() * slots_.size() cells, and both widen and finish depend
    // on that.
    void record(const Model& model, long long step, double time) {
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (model.bodies.at(n).Active && column_[n] < 0) {
                // Has to come before this row's step is pushed, because widen takes steps_.size()
                // as the number of complete rows to move. One call adds columns for all new slots
                // at once, so the search can stop at the first one found.
                widen(model);
                break;
            }
        }
        steps_.push_back(step);
        times_.push_back(time);
        // Index of the new row's first cell. With slots 1, 2 and 5 and four rows already stored it
        // is 12, so the body in slot 5 goes to cell 14.
        const std::size_t at = x_.size();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The whole row is first filled as empty and only active bodies overwrite their cells, so
        // a slot whose body has gone reads NaN with active 0 and not its old values.
        for (auto* column : columns()) {
            column->resize(at + slots_.size(), nan);
        }
        active_.resize(at + slots_.size(), 0);
        for (std::size_t c = 0; c < slots_.size(); ++c) {
            const Body& b = model.bodies.at(slots_[c]);
            if (b.Active) {
                x_[at + c] = b.X;
                y_[at + c] = b.Y;
                vx_[at + c] = b.VX;
                vy_[at + c] = b.VY;
                mass_[at + c] = b.Mass;
                active_[at + c] = 1;
            }
        }
    }

    // Moves the collected vectors out, so it can be called only once for each builder, and the
    // builder must not record afterwards.
    Trace finish() {
        Trace t;
        // Read before steps_ is moved away below, since the shapes of the other arrays still need
        // it.
        t.rows = static_cast<py::ssize_t>(steps_.size());
        const auto width = static_cast<py::ssize_t>(slots_.size());
        t.step = ownedArray(std::move(steps_), {t.rows});
        t.time = ownedArray(std::move(times_), {t.rows});
        // Slots are kept as int for indexing and copied here into 32-bit integers, the type the
        // trace promises for this array.
        t.slot = ownedArray(std::vector<std::int32_t>(slots_.begin(), slots_.end()), {width});
        t.x = ownedArray(std::move(x_), {t.rows, width});
        t.y = ownedArray(std::move(y_), {t.rows, width});
        t.vx = ownedArray(std::move(vx_), {t.rows, width});
        t.vy = ownedArray(std::move(vy_), {t.rows, width});
        t.mass = ownedArray(std::move(mass_), {t.rows, width});
        // The flags are bytes of 0 or 1, which is how numpy stores bool, so only the dtype changes
        // and nothing is copied.
        t.active = ownedArray(std::move(active_), {t.rows, width}, py::dtype("bool"));
        return t;
    }

  private:
    // The double-valued quantities, which are reserved, filled with NaN and widened in the same
    // way. A new one added here is covered by those loops, but still needs its own line in record
    // and finish. active_ stays apart because its type and its empty value differ.
    std::array<std::vector<double>*, 5> columns() { return {&x_, &y_, &vx_, &vy_, &mass_}; }

    // Sets slots_ and its inverse together, so the two always agree. For slots 1 and 3, column_[1]
    // is 0, column_[3] is 1 and every other entry is -1, which record reads as a slot without a
    // column.
    void layOut(const std::vector<int>& slots) {
        slots_ = slots;
        column_.fill(-1);
        for (std::size_t c = 0; c < slots_.size(); ++c) {
            column_[static_cast<std::size_t>(slots_[c])] = static_cast<int>(c);
        }
    }

    // A merge put a body into a slot no column holds yet: the rows so far get its column,
    // empty, in slot order.
    void widen(const Model& model) {
        // Gathers the union of the slots that already have a column and those active now. Keeping
        // the old ones matters: a slot that has emptied still has values in earlier rows. The
        // extra bit lets the slot number serve as the index.
        std::bitset<kMaxBodies + 1> wanted;
        for (int s : slots_) {
            wanted.set(static_cast<std::size_t>(s));
        }
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (model.bodies.at(n).Active) {
                wanted.set(static_cast<std::size_t>(n));
            }
        }
        // Reading the set back from 1 upwards gives the ascending slot order without a sort.
        std::vector<int> slots;
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (wanted.test(static_cast<std::size_t>(n))) {
                slots.push_back(n);
            }
        }
        // Copied because layOut replaces slots_, while the cells still lie in the old layout until
        // they are spread.
        const std::vector<int> old = slots_;
        const std::size_t rows = steps_.size();
        layOut(slots);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Copies one quantity into a wider grid that starts out empty. Going from slots 1 and 3 to
        // slots 1, 2 and 3, the value of slot 3 in row 1 moves from cell 1 * 2 + 1 = 3 to cell 1 *
        // 3 + 2 = 5, and the cells of slot 2 keep the empty value. The whole trace is copied each
        // time, but a slot never loses its column, so this happens at most once for each slot.
        auto spread = [&](auto& values, auto empty) {
            std::remove_reference_t<decltype(values)> wide(rows * slots_.size(), empty);
            for (std::size_t r = 0; r < rows; ++r) {
                for (std::size_t c = 0; c < old.size(); ++c) {
                    wide[r * slots_.size() +
                         static_cast<std::size_t>(column_[static_cast<std::size_t>(old[c])])] =
                        values[r * old.size() + c];
                }
            }
            values = std::move(wide);
        };
        for (auto* column : columns()) {
            spread(*column, nan);
        }
        spread(active_, std::uint8_t{0});
    }

    std::vector<int> slots_;
    // Indexed by slot number, with entry 0 unused. The zeros given here do not mean column 0:
    // layOut overwrites them with -1 in the constructor, before record reads any.
    std::array<int, kMaxBodies + 1> column_{};
    std::vector<long long> steps_;
    std::vector<double> times_;
    std::vector<double> x_, y_, vx_, vy_, mass_;
    std::vector<std::uint8_t> active_;
};

// One system and its run: the runner's own run, driven tick by tick.
class Simulation {
  public:
    Simulation() : run_(std::make_unique<tools::SingleRun>()) {}

    tools::SingleRun& run() { return *run_; }
    Model& model() { return run_->model(); }
    const Model& model() const { return run_->model(); }
    // Counts over the simulation's whole life and not for each call, so a trace's step column
    // carries on from one run to the next.
    long long steps = 0;  // ticks taken since it was made

    // One caller at a time: a call from another thread while the GIL is released meets this.
    class Use {
      public:
        // exchange sets the flag and returns its former value in one step, so of two threads
        // arriving together only one sees false. The other throws, which Python sees as
        // RuntimeError. A constructor that throws gets no destructor call, so the refused caller
        // does not clear the flag of the one at work.
        explicit Use(Simulation& s) : s_(s) {
            if (s_.busy_.exchange(true)) {
                throw std::runtime_error("the simulation is busy in another thread");
            }
        }
        // Runs on every way out of the caller's scope, including the exceptions for a held tick or
        // Ctrl-C, so the simulation can be used again afterwards.
        ~Use() { s_.busy_.store(false); }
        // A copy would clear the flag a second time, perhaps while another caller already holds
        // it.
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

      private:
        Simulation& s_;
    };

    // One tick; true when it held a body at the end of the range of numbers, where the
    // window and the runner stop.
    bool tick() {
        // The time is advanced by what the step reports and not by a fixed time step, because a
        // tick may cover less than the standard one. A tick that ends out of range is counted and
        // timed as well, so steps names the very tick at which the run stopped. It does no locking
        // itself; callers hold a Use.
        Model& m = model();
        const StepReport report = AdvanceOneStep(m);
        m.simulatedTime += report.timeAdvanced;
        ++steps;
        return report.outOfRange;
    }

    std::vector<std::string> messages() const { return run_->dialogs().lines(); }

  private:
    std::unique_ptr<tools::SingleRun> run_;
    std::atomic<bool> busy_{false};
};

// The runner's set-up for a plan, then its start.
std::unique_ptr<Simulation> prepared(const tools::RunPlan& plan) {
    // Shared by load and random_system. Preparation must succeed before the run is started; when
    // it fails, setupFailure throws and the half-made simulation is freed by its unique_ptr.
    auto sim = std::make_unique<Simulation>();
    if (auto error = sim->run().prepare(plan)) {
        setupFailure(*error, plan);
    }
    sim->run().start(plan.method);
    return sim;
}

// The arguments common to every way of making a simulation. They are checked before any file is
// opened, in the order method, kappa, accuracy, so with several bad values the first of these is
// the one reported.
tools::RunPlan basePlan(const std::optional<fs::path>& settings, const std::string& method,
                        const py::object& kappa, const py::object& accuracy) {
    tools::RunPlan plan;
    plan.settings = pathArgument(settings);
    plan.method = methodArgument(method);
    plan.kappa = kappaArgument(kappa);
    plan.accuracy = accuracyArgument(accuracy);
    return plan;
}

// The seed is checked and stored even without a perturbation, because random_system draws its
// bodies from it too. Without perturb the plan keeps its default.
void perturbInto(tools::RunPlan& plan, const py::object& perturb, const py::object& seed) {
    if (!perturb.is_none()) {
        plan.perturb = taken(tools::perturbValue(realText(perturb, "perturb")), "perturb");
    }
    plan.seed = taken(tools::seedValue(integerText(seed, "seed")), "seed");
}

std::unique_ptr<Simulation> load(const fs::path& path, const std::optional<fs::path>& settings,
                                 const std::string& method, const py::object& kappa,
                                 const py::object& accuracy, const py::object& perturb,
                                 const py::object& seed) {
    tools::RunPlan plan = basePlan(settings, method, kappa, accuracy);
    plan.system = path.string();
    // An empty name in a plan means that there is no system file, so it is refused here and not
    // passed on as a plan without one.
    if (plan.system.empty()) {
        throw FileFault("no system file named");
    }
    perturbInto(plan, perturb, seed);
    return prepared(plan);
}

std::unique_ptr<Simulation> randomSystem(const py::object& n, const py::object& seed,
                                         const std::optional<fs::path>& settings,
                                         const std::string& method, const py::object& kappa,
                                         const py::object& accuracy, const py::object& perturb) {
    tools::RunPlan plan = basePlan(settings, method, kappa, accuracy);
    // Setting random and leaving plan.system empty is what makes this a drawn system; everything
    // after it is the same path that load takes.
    plan.random = taken(tools::randomBodiesValue(integerText(n, "n")), "n");
    perturbInto(plan, perturb, seed);
    return prepared(plan);
}

std::unique_ptr<Simulation> preset(const std::string& name, const std::optional<fs::path>& settings,
                                   const std::string& method, const py::object& kappa,
                                   const py::object& accuracy) {
    // The name is looked up before anything else is checked or opened, and a wrong one is answered
    // with the list of valid names, built from the same table that presets() returns.
    const auto which = presetFromName(name);
    if (!which) {
        std::string names;
        for (Preset p : kAllPresets) {
            names += (names.empty() ? "" : ", ") + std::string(presetName(p));
        }
        badValue("preset: must be one of " + names);
    }
    const tools::RunPlan plan = basePlan(settings, method, kappa, accuracy);
    auto sim = std::make_unique<Simulation>();
    tools::SingleRun& run = sim->run();
    // A preset does not go through prepare, so the set-up is spelled out here and its order
    // counts: the settings file, then the typed kappa and accuracy on top of it, then the preset's
    // bodies, then the start. Only plan.settings can match in setupFailure, as plan.system is
    // empty.
    if (auto error = tools::applySettings(run.model(), run.fields(), plan.settings)) {
        setupFailure(*error, plan);
    }
    run.typeParameters(plan.kappa, plan.accuracy);
    LoadPreset(run.model(), run.fields(), *which);
    run.start(plan.method);
    return sim;
}

std::unique_ptr<Simulation> emptySimulation(const std::optional<fs::path>& settings,
                                            const std::string& method, const py::object& kappa,
                                            const py::object& accuracy) {
    // The same sequence as for a preset, without the loading of bodies. Python's Simulation
    // constructor is bound to this function.
    const tools::RunPlan plan = basePlan(settings, method, kappa, accuracy);
    auto sim = std::make_unique<Simulation>();
    tools::SingleRun& run = sim->run();
    if (auto error = tools::applySettings(run.model(), run.fields(), plan.settings)) {
        setupFailure(*error, plan);
    }
    run.typeParameters(plan.kappa, plan.accuracy);
    run.start(plan.method);
    return sim;
}

SettingsView loadSettings(const fs::path& path) {
    // A run made only to apply the settings to and dropped on return; the result is a copy, so
    // nothing refers back to it.
    tools::SingleRun run;
    if (path.empty()) {
        throw FileFault("no settings file named");
    }
    // The only argument is a file, so every failure is reported as OSError and there is no need
    // for setupFailure to sort the messages.
    if (auto error = tools::applySettings(run.model(), run.fields(), path.string())) {
        throw FileFault(*error);
    }
    return settingsOf(run.model());
}

void save(Simulation& sim, const fs::path& path) {
    if (path.empty()) {
        throw FileFault("no system file named");
    }
    // Held from before the encoding to the end, so no tick from another thread can change the
    // table while it is being written.
    Simulation::Use use(sim);
    tools::RunOutput out("system file");
    if (auto error = out.open(path.string())) {
        throw FileFault(*error);
    }
    // The system is turned into bytes in memory only after the output has opened. The save counts
    // as done only when commit returns without a message; both open and commit report through
    // OSError.
    const std::vector<std::uint8_t> bytes = encodeSystem(sim.model());
    out.stream().write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
    if (auto error = out.commit()) {
        throw FileFault(*error);
    }
}

// Goes through the CSV row and not straight from the computed numbers, so the keys, their order
// and the values are those of the runner's own output. A column added to the header and the row
// shows up here without a change.
py::dict stats(const Simulation& sim) {
    const Model& m = sim.model();
    std::string row;
    appendStatsRow(row, sim.steps, ComputeSystemStats(m.bodies, m.settings.Kappa));
    // The runner's row read back: its texts are the shortest that give the same doubles.
    py::dict out;
    std::string_view header = kStatsCsvHeader;
    std::string_view values = row;
    bool first = true;
    // Walks the header and the row side by side, cutting one cell from each. For "a,b" the first
    // comma is at 1, which gives "a" and leaves "b"; then no comma is found, the rest is taken
    // whole and the header becomes empty, which ends the loop. Both texts must have the same
    // columns in the same order.
    while (!header.empty()) {
        const auto hc = header.find(',');
        const auto vc = values.find(',');
        const std::string name(header.substr(0, hc));
        const std::string_view text = values.substr(0, vc);
        // The first column is the tick count. It is taken from the simulation as an integer, so
        // that Python gets an int and not a float.
        if (first) {
            out[name.c_str()] = sim.steps;
        } else {
            double v = std::numeric_limits<double>::quiet_NaN();  // from_chars reads inf, nan
            // Nothing is written to v when the text is not a number, so such a cell stays NaN.
            std::from_chars(text.data(), text.data() + text.size(), v);
            out[name.c_str()] = v;
        }
        first = false;
        header = hc == std::string_view::npos ? std::string_view() : header.substr(hc + 1);
        values = vc == std::string_view::npos ? std::string_view() : values.substr(vc + 1);
    }
    return out;
}

// How a run of ticks ended: all taken, stopped by a signal (Ctrl-C), or at a held tick.
struct TicksEnd {
    // At most one of the two is set, since either ends the loop; neither means that all ticks were
    // taken.
    bool stopped = false;
    std::optional<long long> heldAt;  // the simulation's tick count at the held tick
};

// Runs `count` ticks with the GIL released, looking for Python's signals now and then; it
// ends early when one (Ctrl-C) asked to stop, or at the first held tick, as the runner does.
template <typename Each>
TicksEnd ticksReleased(Simulation& sim, long long count, Each each) {
    // 16384 ticks between looks, so that taking the GIL back costs little for each tick. A shorter
    // run ends without a look, and Python handles the signal after the call returns.
    constexpr long long kSignalLook = 1 << 14;
    TicksEnd end;
    bool& stopped = end.stopped;
    // Lasts until the function returns, so each runs without the GIL and must work on C++ data
    // only. Callers have the GIL again when they read the result.
    py::gil_scoped_release release;
    for (long long k = 1; k <= count; ++k) {
        const bool held = sim.tick();
        // Called before the held test, so the tick that stopped the run can still be recorded when
        // it falls on the interval.
        each(k);
        if (held) {
            // Takes the simulation's total and not k: after 100 earlier ticks, a stop at the 5th
            // tick of this call gives 105.
            end.heldAt = sim.steps;
            break;
        }
        if (k % kSignalLook == 0) {
            // Signal handlers are Python code, so the GIL is taken for the look and released again
            // at the end of this block.
            py::gil_scoped_acquire acquire;
            // A non-zero result means that a handler raised, and its exception, such as
            // KeyboardInterrupt, is now set in the interpreter. It is left there for the caller,
            // who throws error_already_set to pass it on.
            if (PyErr_CheckSignals() != 0) {
                stopped = true;
                break;
            }
        }
    }
    return end;
}

// The Python exception of a held tick (sidereon.HeldTick, a RuntimeError): the runner's
// words, the tick, and for a run the trace up to it.
py::handle heldTickType;  // the module holds it

// Needs the GIL. The exception is built as an object first, because it has to carry tick and trace
// as attributes, then set as Python's current error, which error_already_set picks up. step passes
// None as the trace.
[[noreturn]] void raiseHeld(long long tick, const py::object& trace) {
    const std::string message =
        "tick " + std::to_string(tick) + ": " + std::string(tools::kHeldText);
    py::object error = heldTickType(py::str(message));
    error.attr("tick") = tick;
    error.attr("trace") = trace;
    PyErr_SetObject(heldTickType.ptr(), error.ptr());
    throw py::error_already_set();
}

void step(Simulation& sim, const py::object& n) {
    // The count is checked before the simulation is claimed, so a bad value is reported even while
    // another thread is using it. Zero is allowed and takes no ticks.
    const long long count = countArgument(n, "n", 0);
    Simulation::Use use(sim);
    if (count == 1) {  // the one tick a loop in Python asks for: no GIL round trip
        if (sim.tick()) {
            raiseHeld(sim.steps, py::none());
        }
        return;
    }
    const TicksEnd end = ticksReleased(sim, count, [](long long) {});
    if (end.heldAt) {
        raiseHeld(*end.heldAt, py::none());
    }
    if (end.stopped) {
        // The exception was already set by the signal look inside ticksReleased; this only carries
        // it out to Python. The ticks taken up to then stay in the simulation.
        throw py::error_already_set();
    }
}

Trace runTrace(Simulation& sim, const py::object& steps, const py::object& every) {
    const long long count = countArgument(steps, "steps", 0);
    const long long interval = countArgument(every, "every", 1);
    Simulation::Use use(sim);
    // count / interval is exactly the number of rows a full run gives: 10 steps with every 3
    // records k = 3, 6 and 9, which is 10 / 3 = 3 rows. An interval larger than the count gives an
    // empty trace.
    TraceBuilder trace(sim.model(), count / interval);
    const TicksEnd end = ticksReleased(sim, count, [&](long long k) {
        // k counts this call's ticks and decides which are recorded, while the step stored is the
        // simulation's total. A second run of 10 steps with every 3, after a first one of 10,
        // stores steps 13, 16 and 19.
        if (k % interval == 0) {
            trace.record(sim.model(), sim.steps, sim.model().simulatedTime);
        }
    });
    if (end.heldAt) {
        // The rows gathered so far travel with the exception, as the caller gets no return value.
        // After a signal the trace is dropped instead and only the ticks are kept.
        raiseHeld(*end.heldAt, py::cast(trace.finish()));
    }
    if (end.stopped) {
        throw py::error_already_set();
    }
    return trace.finish();
}

// Takes the Python object and not a Simulation reference, because that object is needed as the
// view's base to keep the table alive.
py::array bodies(py::object self) {
    Simulation& sim = self.cast<Simulation&>();
    // Slot 1 is the view's first row, so row i is slot i + 1. The view relies on the slots from 1
    // to kMaxBodies lying next to each other in memory, sizeof(Body) apart.
    Body* first = &sim.model().bodies.at(1);
    py::array view(bodyDtype(), {py::ssize_t{kMaxBodies}}, {static_cast<py::ssize_t>(sizeof(Body))},
                   first, self);
    // Writes from Python would bypass the checks and the collision pass that set_bodies and
    // add_body go through.
    view.attr("flags").attr("writeable") = false;
    return view;
}

// The table's new contents as a load takes a file's records: every check of the load, then
// its collision pass; a refusal leaves the table as it was.
void setBodies(Simulation& sim, const py::array_t<double, py::array::forcecast>& x,
               const py::array_t<double, py::array::forcecast>& y,
               const py::array_t<double, py::array::forcecast>& vx,
               const py::array_t<double, py::array::forcecast>& vy,
               const py::array_t<double, py::array::forcecast>& mass,
               const py::array_t<std::uint32_t, py::array::forcecast>& color) {
    const py::ssize_t n = x.size();
    // Shapes are compared before unchecked<1> is called below, since that throws its own error for
    // an array that is not one-dimensional. All arrays must match the length of x.
    for (const auto* a : {&y, &vx, &vy, &mass}) {
        if (a->ndim() != 1 || a->size() != n) {
            badValue("bodies: x, y, vx, vy, mass and color need one value per body");
        }
    }
    if (x.ndim() != 1 || color.ndim() != 1 || color.size() != n) {
        badValue("bodies: x, y, vx, vy, mass and color need one value per body");
    }
    std::string bytes;
    auto xs = x.unchecked<1>(), ys = y.unchecked<1>(), vxs = vx.unchecked<1>(),
         vys = vy.unchecked<1>(), ms = mass.unchecked<1>();
    auto cs = color.unchecked<1>();
    for (py::ssize_t i = 0; i < n; ++i) {
        // Each body is encoded as a record of a system file, so the data takes the same reading
        // path as a file and no rules have to be repeated here.
        SystemRecord r;
        r.X = xs(i);
        r.Y = ys(i);
        r.VX = vxs(i);
        r.VY = vys(i);
        r.Mass = ms(i);
        r.color = Color{cs(i)};
        const auto record = encode(r);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    Simulation::Use use(sim);
    {
        // A rehearsal on a separate model: a refusal there is thrown before the real table has
        // been touched. The trial is gone at the end of this block.
        tools::SingleRun trial;
        std::istringstream in(bytes);
        if (auto error = tools::loadSystemRecords(trial.model(), in, "bodies")) {
            badValue(*error);
        }
        if (!trial.dialogs().lines().empty()) {  // the table was full: bodies would be lost
            badValue("bodies: " + trial.dialogs().lines().front());
        }
    }
    // A new stream over the same bytes, since the trial has read the first one to its end.
    std::istringstream in(bytes);
    tools::loadSystemRecords(sim.model(), in, "bodies");
}

py::object addBody(Simulation& sim, const py::object& x, const py::object& y, const py::object& vx,
                   const py::object& vy, const py::object& mass, const py::object& color) {
    // All arguments are converted before the simulation is claimed or its dialogs are swapped, so
    // an argument that is not a number changes nothing.
    const std::string texts[] = {realText(x, "x"), realText(y, "y"), realText(vx, "vx"),
                                 realText(vy, "vy"), realText(mass, "mass")};
    const std::string colorText = integerText(color, "color");
    std::uint32_t value = 0;
    // Reading into an unsigned 32-bit number refuses "-1" as no number and "4294967296" as out of
    // range. The pointer test also requires the whole text to have been used.
    auto [ptr, ec] = std::from_chars(colorText.data(), colorText.data() + colorText.size(), value);
    if (ec != std::errc() || ptr != colorText.data() + colorText.size()) {
        badValue("color: needs a whole number from 0 to 4294967295");
    }
    Simulation::Use use(sim);
    Model& m = sim.model();
    // The dialog's function reports only whether it applied, so the active slots are noted
    // beforehand and the new body is found by comparison.
    std::bitset<kMaxBodies + 1> before;
    for (int n = 1; n <= kMaxBodies; ++n) {
        before[static_cast<std::size_t>(n)] = m.bodies.at(n).Active;
    }
    // This call's own message boxes, so that a refusal is told even when said before; the
    // simulation's lines hear them too.
    struct Both : UserDialogs {
        tools::CollectedDialogs said;
        UserDialogs* kept = nullptr;
        void showMessage(std::string_view text, std::string_view caption) override {
            said.showMessage(text, caption);
            if (kept != nullptr) {
                kept->showMessage(text, caption);
            }
        }
        bool askYesNo(std::string_view, std::string_view) override { return false; }
    } both;
    both.kept = m.dialogs;
    UserDialogs* const kept = m.dialogs;
    // The model points at a local object from here on, so the former pointer must be put back
    // before this function returns.
    m.dialogs = &both;
    const tools::CollectedDialogs& said = both.said;
    BodyDialogInput input;
    input.x = texts[0];
    input.y = texts[1];
    input.vx = texts[2];
    input.vy = texts[3];
    input.mass = texts[4];
    input.color = Color{value};
    input.mode = 1;
    const bool applied = ApplyBodyDialog(m, input);
    m.dialogs = kept;
    // The first slot that is active now and was not before. It stays 0 when the collision pass
    // left no newly filled slot; slot numbers start at 1, so 0 cannot be mistaken for one.
    int added = 0;
    for (int n = 1; n <= kMaxBodies && added == 0; ++n) {
        if (m.bodies.at(n).Active && !before[static_cast<std::size_t>(n)]) {
            added = n;
        }
    }
    std::string lines;
    for (const std::string& line : said.lines()) {
        lines += (lines.empty() ? "" : "; ") + line;
    }
    // Two cases count as a refusal: the dialog did not apply, or it applied but no slot was filled
    // and something was said. When no slot was filled and nothing was said, the body went in the
    // collision pass and None is returned.
    if (!applied || (added == 0 && !lines.empty())) {
        badValue(lines);
    }
    return added == 0 ? py::object(py::none()) : py::object(py::int_(added));
}

void removeBody(Simulation& sim, const py::object& slot) {
    const std::string text = integerText(slot, "slot");
    int n = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The order of the tests matters: the range is checked before at(n) is asked for the slot. A
    // slot out of range and an empty one get the same answer, so 0 and an unused slot 7 both read
    // as holding no body.
    if (ec != std::errc() || ptr != text.data() + text.size() || n < 1 || n > kMaxBodies ||
        !sim.model().bodies.at(n).Active) {
        badValue("slot " + text + " holds no body");
    }
    Simulation::Use use(sim);
    DeleteBody(sim.model(), n);
}

std::mutex sweepMutex;  // the runner's messages go to standard error, taken here per sweep

py::list sweep(const std::string& table, const fs::path& folder, const fs::path& outDir,
               const py::object& jobs, bool stats, bool trace) {
    std::optional<long long> asked;
    // None leaves the number of jobs to sweepJobs; a given number must be at least 1.
    if (!jobs.is_none()) {
        asked = countArgument(jobs, "jobs", 1);
    }
    // The table's text is parsed and refused as a whole before anything is run.
    const ensemble::SweepTable parsed = ensemble::parseSweepTable(table, folder);
    if (!parsed.error.empty()) {
        badValue("rows: " + parsed.error);
    }
    const std::vector<tools::BatchRow> rows = tools::batchRowsFromTable(parsed, tools::RunPlan{});
    tools::BatchOptions options;
    options.outDir = outDir.string();
    options.stats = stats;
    options.trace = trace;
    options.jobs = tools::sweepJobs(asked);
    options.record.version = SIDEREON_VERSION;
    options.record.arguments = {"python3", "-c", "sidereon.sweep(rows)"};
    // The overloads that take an error code do not throw, so a working folder that cannot be found
    // gives an empty path in the record and does not stop the sweep.
    std::error_code here;
    options.record.workingFolder = fs::current_path(here).string();
    options.record.table = "rows";
    options.record.tableChecksum = ensemble::sha256Hex(table);
    options.record.outDir = fs::absolute(outDir, here).string();
    int status = 0;
    std::string said;
    {
        // The GIL must be released before the mutex is taken. A thread waiting for the mutex with
        // the GIL held would stop the thread that owns the mutex from getting the GIL back. Being
        // declared later, the lock is also given up first, before the GIL is taken again.
        py::gil_scoped_release release;
        std::lock_guard lock(sweepMutex);
        std::ostringstream messages;
        // std::cerr belongs to the whole process, which is why the mutex covers the swap, the
        // batch and the restore. The former buffer must be back before messages is destroyed, or
        // cerr would write into freed memory.
        std::streambuf* const kept = std::cerr.rdbuf(messages.rdbuf());
        status = tools::runBatch(rows, options);
        std::cerr.rdbuf(kept);
        said = messages.str();
    }
    // Only this status fails the call, with the captured messages as the error's text. For any
    // other, the summary is read and each row tells its own outcome through status and message.
    if (status == 2) {
        while (!said.empty() && said.back() == '\n') {
            said.pop_back();
        }
        throw FileFault(said);
    }
    // The rows are read back from the file the sweep wrote, so the returned list and summary.csv
    // agree, down to the precision of the texts.
    const fs::path summaryPath = outDir / "summary.csv";
    std::ifstream in(summaryPath, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::string error;
    const auto summary = ensemble::parseSummary(text, &error);
    if (!summary) {
        throw FileFault(summaryPath.string() + ": " + error);
    }
    py::list out;
    for (const ensemble::SummaryRow& r : *summary) {
        py::dict row;
        // Every cell the row was run with, as summary.csv has them; None where a cell is empty.
        const auto orNone = [](const auto& v) -> py::object {
            return v ? py::cast(*v) : py::none();
        };
        row["index"] = r.index;
        row["system"] = r.system;
        row["file"] = r.file;
        row["random"] = orNone(r.random);
        row["settings"] = r.settings;
        row["method"] = r.method;
        row["steps"] = r.steps;
        row["every"] = r.every;
        row["kappa"] = orNone(r.kappa);
        row["accuracy"] = orNone(r.accuracy);
        row["perturb"] = r.perturb;
        row["seed"] = r.seed;
        row["bodies"] = r.bodies;
        // An absent drift becomes NaN and not None, unlike the optional cells above, so the column
        // stays numeric when the rows are made into an array.
        row["energy_drift"] = r.energyDrift.value_or(std::numeric_limits<double>::quiet_NaN());
        row["seconds"] = r.seconds;
        row["status"] = std::string(ensemble::statusName(r.status));
        row["message"] = r.message;
        out.append(row);
    }
    return out;
}

}  // namespace

}  // namespace sidereon::python

PYBIND11_MODULE(_sidereon, m) {
    using namespace sidereon;
    using namespace sidereon::python;
    m.doc() = "The compiled core of sidereon: the runner's model, its runs and its sweeps.";
    m.attr("__version__") = SIDEREON_VERSION;
    m.attr("MAX_BODIES") = kMaxBodies;
    m.attr("STATS_COLUMNS") = py::str(std::string(kStatsCsvHeader));
    m.attr("SUMMARY_COLUMNS") = py::str(std::string(ensemble::kSummaryHeader));
    // The lambda is called on the spot, and the names are turned into a tuple so that Python code
    // cannot alter the shared list.
    m.attr("METHODS") = [] {
        py::list names;
        for (IntegrationMethod method : kAllMethods) {
            names.append(methodName(method));
        }
        return py::tuple(names);
    }();

    // Creates the exception type and adds it to the module; no C++ exception is translated to it,
    // so raiseHeld has to raise it itself. The handle does not own a reference, so it stays valid
    // only as long as the module keeps the type.
    heldTickType = py::exception<HeldTickError>(m, "HeldTick", PyExc_RuntimeError);
    heldTickType.attr("__doc__") =
        "A tick held a body at the end of the range of numbers, where the window and the runner "
        "stop: the simulation stands at that tick. ``tick`` is its number, ``trace`` (of "
        "``run``) the trace up to it.";
    // Exceptions not caught here leave the translator again and go on to those registered before
    // it, pybind11's own included. Without the FileFault case a failed file would reach Python as
    // RuntimeError, since that is its base class.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) {
                std::rethrow_exception(p);
            }
        } catch (const FileFault& e) {
            PyErr_SetString(PyExc_OSError, e.what());
        } catch (const std::out_of_range& e) {
            PyErr_SetString(PyExc_IndexError, e.what());
        }
    });

    // No constructor is bound, so Python gets these objects only from load_settings and
    // Simulation.settings.
    py::class_<SettingsView>(m, "Settings",
                             R"(The settings in effect, as a settings file (Config.cng) gives them.

Read-only; ``sidereon.load_settings(path)`` reads one, ``Simulation.settings`` shows a
simulation's.)")
        .def_property_readonly(
            "kappa", [](const SettingsView& s) { return s.settings.Kappa; },
            "Kappa, the gravitational constant G.")
        .def_property_readonly(
            "accuracy", [](const SettingsView& s) { return s.accuracy; },
            "The accuracy, 1 / time_step as a whole number.")
        .def_property_readonly(
            "time_step", [](const SettingsView& s) { return s.settings.TimeStep; },
            "The standard step's time step.")
        .def_property_readonly(
            "zoom", [](const SettingsView& s) { return s.zoom; }, "The view's zoom.")
        .def_property_readonly(
            "background_color",
            [](const SettingsView& s) { return s.settings.BackgroundColor.value; },
            "The background colour as stored: 0x00BBGGRR, or 0x80000000 plus a scheme colour.")
        .def_property_readonly(
            "correction_interval",
            [](const SettingsView& s) { return s.settings.CorrectionInterval; },
            "Ticks between the momentum corrections.")
        .def_property_readonly(
            "step_detail", [](const SettingsView& s) { return s.settings.StepDetail; },
            "The variable step's factor near a close pair.")
        .def_property_readonly(
            "step_threshold", [](const SettingsView& s) { return s.settings.StepThreshold; },
            "The distance below which the variable step shrinks the tick.")
        .def_property_readonly(
            "momentum_correction",
            [](const SettingsView& s) { return s.settings.MomentumCorrection; },
            "Whether the momentum correction is on.")
        .def_property_readonly(
            "merge_on_collision", [](const SettingsView& s) { return s.settings.MergeOnCollision; },
            "Whether touching bodies merge.")
        .def_property_readonly(
            "annihilate_on_collision",
            [](const SettingsView& s) { return s.settings.AnnihilateOnCollision; },
            "Whether touching bodies vanish.")
        .def_property_readonly(
            "velocity_vector_scale",
            [](const SettingsView& s) { return s.settings.VelocityVectorScale; },
            "The velocity vectors' scale in the window.")
        .def_property_readonly(
            "acceleration_vector_scale",
            [](const SettingsView& s) { return s.settings.AccelerationVectorScale; },
            "The acceleration vectors' scale in the window.")
        .def("__repr__", [](const SettingsView& s) {
            return "Settings(kappa=" + tools::realShortest(s.settings.Kappa) +
                   ", accuracy=" + std::to_string(s.accuracy) +
                   ", merge_on_collision=" + (s.settings.MergeOnCollision ? "True" : "False") +
                   ", annihilate_on_collision=" +
                   (s.settings.AnnihilateOnCollision ? "True" : "False") + ")";
        });

    // Also without a constructor. The arrays are handed out as they are held, so reading the same
    // attribute twice gives the same numpy array and not a copy.
    py::class_<Trace>(m, "Trace",
                      R"(The bodies recorded by ``Simulation.run``: one row per recorded tick.

Columns are the slots that held a body at any recorded tick (``slot``); a slot whose body
merged or vanished keeps its column, with ``active`` False and NaN in the values.)")
        .def_readonly("step", &Trace::step, "int64[rows]: the simulation's tick count at each row.")
        .def_readonly("time", &Trace::time, "float64[rows]: the simulated time at each row.")
        .def_readonly("slot", &Trace::slot,
                      "int32[columns]: the table slot (1..100) of each column.")
        .def_readonly("x", &Trace::x, "float64[rows, columns]: positions x, NaN where no body.")
        .def_readonly("y", &Trace::y, "float64[rows, columns]: positions y, NaN where no body.")
        .def_readonly("vx", &Trace::vx, "float64[rows, columns]: velocities x, NaN where no body.")
        .def_readonly("vy", &Trace::vy, "float64[rows, columns]: velocities y, NaN where no body.")
        .def_readonly("mass", &Trace::mass, "float64[rows, columns]: masses, NaN where no body.")
        .def_readonly("active", &Trace::active,
                      "bool[rows, columns]: whether the slot held a body.")
        .def(
            "__len__", [](const Trace& t) { return t.rows; }, "The number of rows.")
        .def("__repr__", [](const Trace& t) {
            // size() of the slot array is the number of columns, as that array has one dimension.
            return "Trace(rows=" + std::to_string(t.rows) +
                   ", columns=" + std::to_string(t.slot.size()) + ")";
        });

    // Held by unique_ptr, pybind11's default, which matches what load, preset and the other makers
    // return, so ownership passes to Python without a copy.
    py::class_<Simulation> sim(m, "Simulation",
                               R"(A system and its run, as sidereon-run advances it.

Made by ``sidereon.load``, ``sidereon.preset``, ``sidereon.random_system`` or, empty, by
``Simulation(settings=None, method="euler")``. ``run`` and ``step`` take the runner's very
ticks: a simulation loaded from a file and run N ticks holds the same bits as
``sidereon-run --steps N`` of that file. One thread at a time may use it.)");
    sim.def(
        py::init(&emptySimulation), py::arg("settings") = py::none(), py::arg("method") = "euler",
        py::arg("kappa") = py::none(), py::arg("accuracy") = py::none(),
        R"(An empty system under the settings file ``settings`` (the standard settings without one).

``kappa`` and ``accuracy`` are typed into the tool bar after the settings, as the runner's
``--kappa`` and ``--accuracy``. ValueError for a bad value, OSError for a settings file
that cannot be read.)");
    sim.def("step", &step, py::arg("n") = 1,
            "Advances the system ``n`` ticks (the step of the chosen method, then the collision "
            "pass), as the runner's ticks.");
    sim.def(
        "run", &runTrace, py::arg("steps"), py::arg("every") = 1,
        R"(Advances ``steps`` ticks and returns the bodies after every ``every``-th as a ``Trace``.

The rows are those of ``sidereon-run --trace`` (ticks k of this run with k % every == 0).
The GIL is released while it runs; Ctrl-C stops it after the tick in progress
(KeyboardInterrupt, the ticks taken kept).)");
    sim.def("stats", &stats,
            R"(The runner's statistics row for the system now, as a dict.

Keys: the columns of ``sidereon-run --stats`` (step, kinetic, potential, total, px, py, cx,
cy, cvx, cvy); ``step`` is the ticks taken.)");
    sim.def("save", &save, py::arg("path"),
            "Writes the system as the program saves a .pla file, atomically; OSError when it "
            "cannot.");
    // Bound to a function that takes the Python object itself, so the view can hold on to the
    // simulation. Each access builds a new view of the same memory.
    sim.def_property_readonly(
        "bodies", &bodies,
        R"(The body table's 100 slots as a read-only structured numpy array, without a copy.

A view on the table itself: it follows every tick, and the simulation lives as long as it
does. Fields: x, y, vx, vy, prev_vx, prev_vy, mass, dvx, dvy, size, color, active; row i
is slot i + 1. Write through ``set_bodies``.)");
    sim.def("_set_bodies", &setBodies, py::arg("x"), py::arg("y"), py::arg("vx"), py::arg("vy"),
            py::arg("mass"), py::arg("color"),
            "The table's bodies replaced as a load takes a file's records (the arrays are the "
            "bodies in order); see ``set_bodies``.");
    sim.def("add_body", &addBody, py::arg("x"), py::arg("y"), py::arg("vx"), py::arg("vy"),
            py::arg("mass"), py::arg("color") = 0,
            R"(Adds a body as the body dialog's "Přidat" does and returns its slot.

The dialog's checks hold: a mass of 0 or below, a value that is not finite or a full
table is a ValueError and changes nothing. None when the collision pass took the body at
once (a merge puts the merged body in a slot of its own).)");
    sim.def("remove_body", &removeBody, py::arg("slot"),
            "Removes the body in ``slot`` (1..100) as the body dialog's \"Odstranit\" does; "
            "ValueError for a slot that holds none.");
    sim.def_readonly("steps", &Simulation::steps, "The ticks taken since the simulation was made.");
    sim.def_property_readonly(
        "time", [](const Simulation& s) { return s.model().simulatedTime; },
        "The simulated time the ticks taken covered.");
    sim.def_property_readonly(
        "body_count", [](const Simulation& s) { return s.model().bodies.BodyCount; },
        "The number of bodies in the table.");
    sim.def_property_readonly("messages", &Simulation::messages,
                              "The runner's message lines so far (caption: text), each once.");
    sim.def_property_readonly(
        "settings", [](const Simulation& s) { return settingsOf(s.model()); },
        "A copy of the settings in effect (``Settings``).");
    sim.def_property(
        "method", [](const Simulation& s) { return std::string(methodName(s.model().method)); },
        [](Simulation& s, const std::string& name) {
            // The name is resolved first, so an unknown method raises ValueError and leaves the
            // running one in place. The Use then keeps the change from happening in the middle of
            // another thread's ticks.
            const IntegrationMethod method = methodArgument(name);
            Simulation::Use use(s);
            ChooseMethod(s.model(), method);
        },
        "The integration method: \"euler\" (the standard step), \"leapfrog\", \"pefrl\" or "
        "\"ias15\"; set, it takes effect at the next tick, as \"Metoda výpočtu\" does.");
    sim.def_property(
        "kappa", [](const Simulation& s) { return s.model().settings.Kappa; },
        [](Simulation& s, const py::object& v) {
            const auto kappa = kappaArgument(v);
            Simulation::Use use(s);
            // Only kappa is passed on; the empty second value says that no accuracy was asked for.
            // The accuracy setter below does the reverse.
            s.run().typeParameters(kappa, std::nullopt);
        },
        "Kappa (G); set, it is typed into the tool bar's G field as ``--kappa`` is.");
    sim.def_property(
        "accuracy", [](const Simulation& s) { return currentAccuracy(s.model()); },
        [](Simulation& s, const py::object& v) {
            const auto accuracy = accuracyArgument(v);
            Simulation::Use use(s);
            s.run().typeParameters(std::nullopt, accuracy);
        },
        "The accuracy (1 / time step); set, it is typed into the tool bar's Ac field as "
        "``--accuracy`` is.");
    // Binds one settings field as a read-only property. sim is captured by reference because it is
    // used only while the module is set up, but get is copied into the inner lambda, which lives
    // as long as the class does.
    auto readOnly = [&sim](const char* name, auto get, const char* doc) {
        sim.def_property_readonly(
            name, [get](const Simulation& s) { return get(s.model().settings); }, doc);
    };
    readOnly(
        "time_step", [](const Settings& s) { return s.TimeStep; }, "The time step in effect.");
    readOnly(
        "merge_on_collision", [](const Settings& s) { return s.MergeOnCollision; },
        "Whether touching bodies merge (from the settings file).");
    readOnly(
        "annihilate_on_collision", [](const Settings& s) { return s.AnnihilateOnCollision; },
        "Whether touching bodies vanish (from the settings file).");
    readOnly(
        "momentum_correction", [](const Settings& s) { return s.MomentumCorrection; },
        "Whether the momentum correction is on (from the settings file).");
    readOnly(
        "correction_interval", [](const Settings& s) { return s.CorrectionInterval; },
        "Ticks between the momentum corrections (from the settings file).");
    readOnly(
        "step_detail", [](const Settings& s) { return s.StepDetail; },
        "The variable step's factor near a close pair (from the settings file).");
    readOnly(
        "step_threshold", [](const Settings& s) { return s.StepThreshold; },
        "The distance below which the variable step shrinks the tick.");
    sim.def("__repr__", [](const Simulation& s) {
        return "Simulation(bodies=" + std::to_string(s.model().bodies.BodyCount) +
               ", method=" + methodName(s.model().method) + ", steps=" + std::to_string(s.steps) +
               ")";
    });

    // The py::arg names are matched to the C++ parameters by position, so their order must be the
    // order in load's signature. None and 0 go through the same argument checks as values given by
    // the caller.
    m.def(
        "load", &load, py::arg("path"), py::arg("settings") = py::none(),
        py::arg("method") = "euler", py::arg("kappa") = py::none(),
        py::arg("accuracy") = py::none(), py::arg("perturb") = py::none(), py::arg("seed") = 0,
        R"(A ``Simulation`` of the system file ``path`` (.pla), set up as ``sidereon-run`` sets one up.

The settings file ``settings`` (the standard settings without one), then ``kappa`` and
``accuracy`` as typed into the tool bar, then the file's bodies (touching ones merged as a
load does), then ``perturb`` with ``seed``. OSError for a file that cannot be opened or
read (the runner's message), ValueError for a bad value.)");
    // The seed comes second here, right after n, unlike in load, where it is last; randomSystem's
    // parameters follow the same order.
    m.def(
        "random_system", &randomSystem, py::arg("n"), py::arg("seed") = 0,
        py::arg("settings") = py::none(), py::arg("method") = "euler",
        py::arg("kappa") = py::none(), py::arg("accuracy") = py::none(),
        py::arg("perturb") = py::none(),
        R"(A bound system of ``n`` random bodies drawn from ``seed``: ``sidereon-run --random n --seed seed``.)");
    m.def("preset", &preset, py::arg("name"), py::arg("settings") = py::none(),
          py::arg("method") = "euler", py::arg("kappa") = py::none(),
          py::arg("accuracy") = py::none(),
          "A ``Simulation`` of one of the six presets (names from ``presets()``), loaded as the "
          "preset window loads it.");
    m.def(
        "presets",
        [] {
            std::vector<std::string> names;
            for (Preset p : kAllPresets) {
                names.emplace_back(presetName(p));
            }
            return names;
        },
        "The presets' names, in the preset window's order.");
    m.def("load_settings", &loadSettings, py::arg("path"),
          "The settings a settings file puts into effect (its last whole record), as the runner "
          "takes them; OSError when it cannot be read.");
    // No defaults are given, so the caller must pass all arguments, with None for jobs to leave
    // their number open.
    m.def("_sweep", &sweep, py::arg("table"), py::arg("folder"), py::arg("out_dir"),
          py::arg("jobs"), py::arg("stats"), py::arg("trace"),
          "The runner's sweep of a table's CSV text into ``out_dir``; see ``sidereon.sweep``.");
}
