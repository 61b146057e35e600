// The compiled half of the Python module: the library's values as Python
// classes and its calls with the GIL released. The package's __init__.py
// adds what is easier in Python (overrides by name, the tqdm bar).

#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vexo/vexo.h"

namespace py = pybind11;

namespace {

using vexo::Progress;
using vexo::Report;
using vexo::Result;
using vexo::Settings;
using vexo::WalkStart;

// The program's message lines, then its details: what the program shows on
// standard output and standard error, in that order.
std::string reportText(const Report& report) {
    std::string text;
    auto addLine = [&text](const std::string& line) {
        if (line.empty()) return;
        if (!text.empty()) text += '\n';
        text += line;
    };
    for (const auto& line : report.refusal) addLine(line);
    for (const auto& line : report.details) addLine(line);
    return text;
}

void raiseIfRefused(const Report& report) {
    if (report.refused()) throw py::value_error(reportText(report));
}

// A read-only view of a vector that lives in `owner`, so that an array
// handed out stays valid as long as Python holds it.
py::array_t<double> viewOf(const std::vector<double>& values, py::handle owner) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()), values.data(), owner);
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::vector<double> vectorOf(const Column& array, const char* name) {
    if (array.ndim() != 1) throw py::value_error(std::string(name) + " must be one-dimensional");
    return {array.data(), array.data() + array.size()};
}

// The attributes of Settings, in the INI file's order, and their Python
// names: `lambda` is a keyword, so it is `lam`.
struct Field {
    const char* python;
    const char* ini;
};
constexpr Field SETTINGS_FIELDS[] = {
    {"Name_of_input_file", "Name_of_input_file"},
    {"Name_of_temp_GR_file", "Name_of_temp_GR_file"},
    {"dR", "dR"},
    {"Rmax", "Rmax"},
    {"lam", "lambda"},
    {"miu", "miu"},
    {"gamma", "gamma"},
    {"delta", "delta"},
    {"kappa", "kappa"},
    {"NMCS", "NMCS"},
    {"dG_start", "dG_start"},
    {"powR", "powR"},
    {"powS", "powS"},
    {"Key_to_use_constrain", "Key_to_use_constrain"},
    {"Rdown", "Rdown"},
    {"ro0", "ro0"},
};

py::tuple settingsState(const Settings& s) {
    return py::make_tuple(s.Name_of_input_file, s.Name_of_temp_GR_file, s.dR, s.Rmax, s.lambda, s.miu, s.gamma, s.delta,
                          s.kappa, s.NMCS, s.dG_start, s.powR, s.powS, s.Key_to_use_constrain, s.Rdown, s.ro0);
}

Settings settingsFromState(const py::tuple& t) {
    if (t.size() != std::size(SETTINGS_FIELDS)) throw std::runtime_error("vexo.Settings: bad state");
    Settings s;
    s.Name_of_input_file = t[0].cast<std::string>();
    s.Name_of_temp_GR_file = t[1].cast<std::string>();
    s.dR = t[2].cast<double>();
    s.Rmax = t[3].cast<double>();
    s.lambda = t[4].cast<double>();
    s.miu = t[5].cast<double>();
    s.gamma = t[6].cast<double>();
    s.delta = t[7].cast<double>();
    s.kappa = t[8].cast<double>();
    s.NMCS = t[9].cast<int32_t>();
    s.dG_start = t[10].cast<double>();
    s.powR = t[11].cast<double>();
    s.powS = t[12].cast<double>();
    s.Key_to_use_constrain = t[13].cast<int32_t>();
    s.Rdown = t[14].cast<double>();
    s.ro0 = t[15].cast<double>();
    return s;
}

std::string settingsRepr(const py::object& self) {
    std::string text = "vexo.Settings(";
    bool first = true;
    for (const auto& field : SETTINGS_FIELDS) {
        if (!first) text += ", ";
        first = false;
        text += field.python;
        text += '=';
        text += py::repr(self.attr(field.python)).cast<std::string>();
    }
    return text + ")";
}

py::dict progressDict(const Progress& p) {
    py::dict d;
    d["accepted"] = p.accepted;
    d["passes"] = p.passes;
    d["NMCS"] = p.NMCS;
    d["thermalising"] = p.thermalising;
    d["energy"] = p.energy;
    d["chi2"] = p.chi2;
    d["dG"] = p.dG;
    return d;
}

// What the walk's observer shares with the calling thread: the stop request
// and the first Python error raised while the walk ran.
struct WalkWatch {
    std::atomic<bool> stop{false};
    std::optional<py::error_already_set> error;  // set and cleared with the GIL held
    py::object callback;                         // None, or called with the Progress
    double callbackInterval = 0.2;
    std::chrono::steady_clock::time_point lastCall{};
    std::optional<Progress> owed;  // the last state seen, when the callback has not had it

    // Runs with the GIL held, in the walk's thread: nothing may escape into
    // the library, so an error is kept for the caller and stops the walk.
    void observe(const Progress& progress) {
        if (error || stop.load()) return;
        try {
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            if (callback.is_none()) return;
            const auto now = std::chrono::steady_clock::now();
            if (std::chrono::duration<double>(now - lastCall).count() < callbackInterval) {
                owed = progress;
                return;
            }
            owed.reset();
            lastCall = now;
            // False asks for the end that the key q gives: the result is whole.
            if (callback(progressDict(progress)).is(py::bool_(false))) stop.store(true);
        } catch (py::error_already_set& e) {
            error = std::move(e);
            stop.store(true);
        } catch (const std::exception& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
            fail();
        }
    }

    void fail() {
        error = py::error_already_set();
        stop.store(true);
    }
};

// The walk, with the GIL released; the observer takes it back only while it
// runs, at least every 0.1 s, so that Ctrl-C reaches the walk within a second.
Result reconstructWatched(const Settings& settings, const vexo::FqData& data, std::optional<WalkStart> start,
                          py::object callback, double callbackInterval) {
    if (!(callbackInterval >= 0)) throw py::value_error("progress_interval must be zero or positive");
    WalkWatch watch;
    watch.callback = std::move(callback);
    watch.callbackInterval = callbackInterval;
    watch.lastCall = std::chrono::steady_clock::now();

    vexo::ReconstructOptions options;
    options.start = std::move(start);
    options.stopRequest = &watch.stop;
    options.observerInterval = std::min(0.1, callbackInterval > 0 ? callbackInterval : 0.1);
    options.observer = [&watch](const Progress& progress) {
        py::gil_scoped_acquire gil;
        watch.observe(progress);
    };

    Result result;
    {
        py::gil_scoped_release release;
        result = vexo::reconstruct(settings, data, options);
    }
    // A signal that came after the observer's last look.
    if (!watch.error && PyErr_CheckSignals() != 0) watch.fail();
    if (watch.error) {
        py::error_already_set error = std::move(*watch.error);
        watch.error.reset();
        throw error;
    }
    raiseIfRefused(result.report);
    // The end's state, which the callback has not yet had.
    if (watch.owed && !watch.callback.is_none()) watch.callback(progressDict(*watch.owed));
    return result;
}

// The data as the library takes them, or the ValueError of their refusal.
vexo::FqData fqFromColumns(const Column& q, const Column& f, const std::string& source) {
    const auto Q = vectorOf(q, "q");
    const auto F = vectorOf(f, "f");
    if (Q.size() != F.size())
        throw py::value_error("q and f differ in length (" + std::to_string(Q.size()) + " and " +
                              std::to_string(F.size()) + ")");
    auto data = vexo::fqFromColumns(Q, F, source);
    raiseIfRefused(data.report);
    return std::move(data.value);
}

// A state made in Python; the library checks it as the temp G(R) reader
// checks a file's when a walk starts from it.
WalkStart walkStartOf(const Column& G, double Rmax, double dG) {
    WalkStart start;
    start.G = vectorOf(G, "G");
    start.Rmax = Rmax;
    start.dG = dG;
    return start;
}

// The grid that a walk continued from the state uses: dR = Rmax/nG, R_i = i*dR.
std::vector<double> gridR(const WalkStart& start) {
    std::vector<double> R(start.G.size());
    const double dR = start.Rmax / static_cast<double>(start.G.size() > 1 ? start.G.size() - 1 : 1);
    for (size_t i = 0; i < R.size(); ++i) R[i] = static_cast<double>(i) * dR;
    return R;
}

}  // namespace

PYBIND11_MODULE(_vexo, m) {
    m.doc() = "The compiled part of the vexo module; use the package vexo.";
    m.attr("__version__") = vexo::version();

    py::class_<Settings> settings(m, "Settings", R"(The 16 values of an INI file, named as its keys.

Settings() gives the sample INI file's values; keyword arguments set
single values: Settings(NMCS=100000, lam=3000). The key lambda is a
Python keyword, so its attribute is lam.)");
    settings
        .def(py::init([](const py::kwargs& values) {
            Settings s = vexo::sampleSettings();
            py::object self = py::cast(s);
            for (const auto& [key, value] : values) {
                const auto name = key.cast<std::string>();
                bool known = false;
                for (const auto& field : SETTINGS_FIELDS) known = known || name == field.python || name == field.ini;
                if (!known) throw py::type_error("Settings() got an unexpected keyword argument '" + name + "'");
                self.attr(name == "lambda" ? "lam" : name.c_str()) = value;
            }
            return self.cast<Settings>();
        }))
        .def_readwrite("Name_of_input_file", &Settings::Name_of_input_file)
        .def_readwrite("Name_of_temp_GR_file", &Settings::Name_of_temp_GR_file)
        .def_readwrite("dR", &Settings::dR)
        .def_readwrite("Rmax", &Settings::Rmax)
        .def_readwrite("lam", &Settings::lambda, "the INI key lambda (a Python keyword)")
        .def_readwrite("miu", &Settings::miu)
        .def_readwrite("gamma", &Settings::gamma)
        .def_readwrite("delta", &Settings::delta)
        .def_readwrite("kappa", &Settings::kappa)
        .def_readwrite("NMCS", &Settings::NMCS)
        .def_readwrite("dG_start", &Settings::dG_start)
        .def_readwrite("powR", &Settings::powR)
        .def_readwrite("powS", &Settings::powS)
        .def_readwrite("Key_to_use_constrain", &Settings::Key_to_use_constrain)
        .def_readwrite("Rdown", &Settings::Rdown)
        .def_readwrite("ro0", &Settings::ro0)
        .def("__repr__", [](const py::object& self) { return settingsRepr(self); })
        .def("__eq__",
             [](const Settings& a, const py::object& other) -> py::object {
                 if (!py::isinstance<Settings>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 return py::bool_(settingsState(a).equal(settingsState(other.cast<Settings>())));
             })
        .def("__copy__", [](const Settings& s) { return s; })
        .def("__deepcopy__", [](const Settings& s, const py::dict&) { return s; })
        .def(
            "copy", [](const Settings& s) { return s; }, "A copy to change without changing this one.")
        .def(py::pickle([](const Settings& s) { return settingsState(s); },
                        [](const py::tuple& t) { return settingsFromState(t); }));
    settings.attr("__hash__") = py::none();
    {
        py::list names, keys;
        for (const auto& field : SETTINGS_FIELDS) {
            names.append(field.python);
            keys.append(field.ini);
        }
        settings.attr("fields") = py::tuple(names);
        settings.attr("ini_keys") = py::tuple(keys);
    }

    py::class_<WalkStart>(m, "WalkStart", R"(A walk's state to continue from, as a temp G(R) file holds it:
G on the grid R_i = i*Rmax/(len(G)-1), and the step dG.)")
        .def(py::init(&walkStartOf), py::arg("G"), py::arg("Rmax"), py::arg("dG"))
        .def_property_readonly("G",
                               [](const py::object& self) { return viewOf(self.cast<const WalkStart&>().G, self); })
        .def_property_readonly("R", [](const WalkStart& s) { return py::array_t<double>(py::cast(gridR(s))); })
        .def_readonly("Rmax", &WalkStart::Rmax)
        .def_readonly("dG", &WalkStart::dG)
        .def("__repr__",
             [](const WalkStart& s) {
                 return "vexo.WalkStart(" + std::to_string(s.G.size()) +
                        " points, Rmax=" + py::repr(py::float_(s.Rmax)).cast<std::string>() +
                        ", dG=" + py::repr(py::float_(s.dG)).cast<std::string>() + ")";
             })
        .def(py::pickle([](const WalkStart& s) { return py::make_tuple(s.G, s.Rmax, s.dG); },
                        [](const py::tuple& t) {
                            return walkStartOf(t[0].cast<Column>(), t[1].cast<double>(), t[2].cast<double>());
                        }));

    py::class_<Result>(m, "Result", "What a reconstruction gives; its arrays are read-only views.")
        .def_property_readonly("end",
                               [](const Result& r) {
                                   switch (r.end) {
                                       case vexo::RunEnd::finished: return "finished";
                                       case vexo::RunEnd::stopped: return "stopped";
                                       case vexo::RunEnd::refused: break;
                                   }
                                   return "refused";
                               })
        .def_readonly("settings", &Result::settings)
        .def_property_readonly("details", [](const Result& r) { return r.report.details; })
        .def_property_readonly("r", [](const py::object& self) { return viewOf(self.cast<const Result&>().R, self); })
        .def_property_readonly("g", [](const py::object& self) { return viewOf(self.cast<const Result&>().G, self); })
        .def_property_readonly("g_direct",
                               [](const py::object& self) { return viewOf(self.cast<const Result&>().Gdirect, self); })
        .def_property_readonly("q", [](const py::object& self) { return viewOf(self.cast<const Result&>().Q, self); })
        .def_property_readonly("f", [](const py::object& self) { return viewOf(self.cast<const Result&>().F, self); })
        .def_property_readonly("f_fit",
                               [](const py::object& self) { return viewOf(self.cast<const Result&>().Ffit, self); })
        .def_readonly("last", &Result::last)
        .def_readonly("chi2", &Result::chi2)
        .def_readonly("noise", &Result::noise)
        .def_readonly("density", &Result::density)
        .def_readonly("norm", &Result::norm)
        .def_readonly("accepted", &Result::accepted)
        .def_readonly("passes", &Result::passes)
        .def("__repr__", [](const py::object& self) {
            const auto& r = self.cast<const Result&>();
            return "<vexo.Result " + self.attr("end").cast<std::string>() + ": " + std::to_string(r.accepted) + " of " +
                   std::to_string(r.settings.NMCS) + " accepted in " + std::to_string(r.passes) + " passes, chi2 " +
                   py::repr(py::float_(r.chi2)).cast<std::string>() + ">";
        });

    m.def("_as_written", &vexo::tempGrState);
    m.def("sample_settings", &vexo::sampleSettings, "The sample INI file's values.");

    // The readers return the value and the details that did not stop them;
    // __init__.py turns the details into warnings.
    m.def(
        "_read_ini",
        [](const std::string& path) {
            auto reading = vexo::readIniFile(path);
            raiseIfRefused(reading.report);
            return py::make_tuple(reading.value, reading.report.details);
        },
        py::arg("path"));
    m.def(
        "_write_ini",
        [](const Settings& settings, const std::string& path) {
            const Report report = vexo::writeIniFile(settings, path);
            // A refusal without a detail is a value that an INI file cannot
            // hold; anything else is the file that could not be written.
            if (report.refused() && report.details.empty()) throw py::value_error(reportText(report));
            return reportText(report);
        },
        py::arg("settings"), py::arg("path"));
    m.def(
        "_read_fq",
        [](const std::string& path) {
            auto reading = vexo::readFqFile(path);
            raiseIfRefused(reading.report);
            const auto& d = reading.value;
            const size_t n = d.F.size();
            py::array_t<double> q(static_cast<py::ssize_t>(n));
            auto Q = q.mutable_unchecked<1>();
            // The library's grid, with the file's last Q itself at the end, so
            // that these columns give the very same grid again.
            for (size_t i = 0; i < n; ++i) Q(static_cast<py::ssize_t>(i)) = d.Qmin + static_cast<double>(i) * d.dQ;
            if (n > 0) Q(static_cast<py::ssize_t>(n - 1)) = d.Qmax;
            py::array_t<double> f(py::cast(d.F));
            return py::make_tuple(q, f, reading.report.details);
        },
        py::arg("path"));
    m.def(
        "_read_temp_gr",
        [](const std::string& path) {
            auto reading = vexo::readTempGrFile(path);
            raiseIfRefused(reading.report);
            py::object start = reading.value ? py::cast(*reading.value) : py::none();
            return py::make_tuple(start, reading.report.details);
        },
        py::arg("path"));
    m.def(
        "_reconstruct",
        [](const Column& q, const Column& f, const Settings& settings, std::optional<WalkStart> start,
           py::object callback, double interval, const std::string& source) {
            return reconstructWatched(settings, fqFromColumns(q, f, source), std::move(start), std::move(callback),
                                      interval);
        },
        py::arg("q"), py::arg("f"), py::arg("settings"), py::arg("start"), py::arg("callback"), py::arg("interval"),
        py::arg("source"));
    m.def(
        "_check",
        [](const Column& q, const Column& f, const Settings& settings, const std::optional<WalkStart>& start,
           const std::string& source) {
            auto data = fqFromColumns(q, f, source);
            raiseIfRefused(vexo::checkCalculation(settings, data, start));
        },
        py::arg("q"), py::arg("f"), py::arg("settings"), py::arg("start"), py::arg("source"));
    m.def(
        "_write_results",
        [](const Result& result, const std::string& directory, const std::optional<std::string>& dataFile) {
            // run-info.txt names a data file only when the caller gave one
            // and it holds the result's very data; otherwise it has no data
            // keys at all, rather than a guess.
            vexo::RunSource source;
            source.program = "vexo Python module";
            Report report;
            {
                py::gil_scoped_release release;
                if (dataFile) {
                    auto provenance = vexo::dataProvenance(*dataFile, result);
                    if (provenance.report.refused())
                        report = provenance.report;
                    else
                        source.data = std::move(provenance.value);
                }
                if (!report.refused()) report = vexo::writeResults(result, directory, source);
            }
            // A data file that is not the result's is a ValueError, before any
            // file is written; every other detail is a file not written, which
            // __init__.py raises as OSError.
            if (dataFile && report.refused() && !source.data) throw py::value_error(reportText(report));
            return reportText(report);
        },
        py::arg("result"), py::arg("directory"), py::arg("data_file"));
}
