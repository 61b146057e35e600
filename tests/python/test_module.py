"""The module's own surface: settings, readers, refusals, overrides, progress
and continuing."""

import copy
import pickle

import numpy as np
import pytest

import vexo
from conftest import SMALL, fq_columns, ini_text


@pytest.fixture
def small():
    q, f = fq_columns()
    return q, f, vexo.Settings(**{k: (float(v) if k not in ("Name_of_input_file", "Name_of_temp_GR_file",
                                                            "NMCS", "Key_to_use_constrain") else
                                      (v if k.startswith("Name") else int(v)))
                                  for k, v in SMALL.items()})


def test_settings_are_named_as_the_ini_keys(small_run):
    settings = vexo.read_ini(small_run / "run.ini")
    assert vexo.Settings.fields[4] == "lam" and vexo.Settings.ini_keys[4] == "lambda"
    assert [str(getattr(settings, name)) for name in ("Name_of_input_file", "dR", "NMCS")] == ["data.iff", "0.1", "3000"]
    assert settings.lam == 10.0
    settings.lam = 3000
    assert settings.lam == 3000.0 and "lam=3000.0" in repr(settings)
    assert eval(repr(settings), {"vexo": vexo}) == settings
    assert pickle.loads(pickle.dumps(settings)) == settings == copy.deepcopy(settings)
    assert settings.copy() is not settings
    with pytest.raises(AttributeError):
        settings.lamda = 1  # a misspelt key is no new attribute
    with pytest.raises(TypeError):
        settings.NMCS = "many"


def test_sample_settings_are_the_programs(program, tmp_path):
    import subprocess
    subprocess.run([program], cwd=tmp_path, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
    assert vexo.read_ini(tmp_path / "vexo.ini") == vexo.sample_settings() == vexo.Settings()
    assert vexo.Settings(lam=5, NMCS=7) == vexo.Settings(**{"lambda": 5, "NMCS": 7})
    with pytest.raises(TypeError, match="Rmin"):
        vexo.Settings(Rmin=1)


def test_settings_written_read_back_the_same(tmp_path):
    settings = vexo.Settings(lam=1 / 3, NMCS=77, ro0=0.1 + 0.2, Name_of_temp_GR_file="state.gr")
    vexo.write_ini(settings, tmp_path / "run.ini")
    assert vexo.read_ini(tmp_path / "run.ini") == settings
    with pytest.raises(ValueError, match="white space"):
        vexo.write_ini(vexo.Settings(Name_of_input_file="my data.iff"), tmp_path / "other.ini")
    with pytest.raises(OSError, match="missing"):
        vexo.write_ini(settings, tmp_path / "missing" / "run.ini")


def test_keys_out_of_order_are_read_by_name_with_a_warning(tmp_path):
    lines = ini_text(NMCS=1234).split("\n\n")
    lines[2], lines[3] = lines[3], lines[2]
    (tmp_path / "run.ini").write_text("\n\n".join(lines))
    with pytest.warns(vexo.VexoWarning):
        settings = vexo.read_ini(tmp_path / "run.ini")
    assert (settings.dR, settings.Rmax, settings.NMCS) == (0.1, 15.0, 1234)


def test_read_fq_gives_the_files_columns(small_run):
    q, f = vexo.read_fq(small_run / "data.iff")
    q_file, f_file = fq_columns()
    assert q.dtype == f.dtype == np.float64 and len(q) == len(f) == 96
    np.testing.assert_array_equal(f, f_file)
    np.testing.assert_allclose(q, q_file, rtol=0, atol=1e-12)
    assert q[0] == q_file[0] and q[-1] == q_file[-1]


def test_read_temp_gr(small_run):
    assert vexo.read_temp_gr(small_run / "run.gr") is None
    (small_run / "run.gr").write_text("0.01\n\n0     0\n" + "".join(f"{0.1 * i:g}     {0.5 * i:g}\n" for i in range(1, 151)))
    start = vexo.read_temp_gr(small_run / "run.gr")
    assert (start.dG, start.Rmax, len(start.G)) == (0.01, 15.0, 151)
    np.testing.assert_allclose(start.R[:3], [0, 0.1, 0.2])


def bent(q):
    q = q.copy()
    q[40] += 0.03  # more than a tenth of a step off the grid
    return q


REFUSALS = [
    ("NMCS negative", lambda q, f, s: vexo.reconstruct(q, f, s, NMCS=-1), "NMCS = -1"),
    ("lambda negative", lambda q, f, s: vexo.reconstruct(q, f, s, lam=-2), "lambda = -2"),
    ("dR not finite", lambda q, f, s: vexo.reconstruct(q, f, s, dR=float("nan")), "dR = nan"),
    ("fewer than two points", lambda q, f, s: vexo.reconstruct(q[:1], f[:1], s), "fewer than two"),
    ("Q not equally spaced", lambda q, f, s: vexo.reconstruct(bent(q), f, s), "equally spaced grid"),
    ("Q not increasing", lambda q, f, s: vexo.reconstruct(q[::-1], f, s), "do not increase"),
    ("a start whose step is not positive",
     lambda q, f, s: vexo.reconstruct(q, f, s, start=vexo.WalkStart(np.zeros(151), 15, -1)), "dG = -1"),
    ("the check sees it too", lambda q, f, s: vexo.check(q, f, s, kappa=0), "kappa = 0"),
    ("a missing INI file", lambda q, f, s: vexo.read_ini("/nonexistent/run.ini"), "/nonexistent/run.ini cannot be opened"),
    ("a missing data file", lambda q, f, s: vexo.read_fq("/nonexistent/data.iff"), "/nonexistent/data.iff cannot be opened"),
]


@pytest.mark.parametrize("refused, detail", [(r[1], r[2]) for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals_are_value_errors_with_the_programs_message(small, refused, detail):
    with pytest.raises(ValueError, match="(?s).+") as raised:
        refused(*small)
    assert detail in str(raised.value)


def test_inputs_that_are_no_calculation(small):
    q, f, settings = small
    with pytest.raises(TypeError, match="unexpected keyword argument 'lamda'"):
        vexo.reconstruct(q, f, settings, lamda=3)
    with pytest.raises(ValueError, match="differ in length"):
        vexo.reconstruct(q, f[:-1], settings)
    with pytest.raises(ValueError, match="one-dimensional"):
        vexo.reconstruct(np.stack([q, q]), f, settings)
    with pytest.raises(TypeError):
        vexo.reconstruct(q, f, settings, start="run.gr")


def test_overrides_change_only_the_call(small):
    q, f, settings = small
    result = vexo.reconstruct(q, f, settings, NMCS=200, lam=20)
    assert (result.settings.NMCS, result.settings.lam) == (200, 20.0)
    assert (settings.NMCS, settings.lam) == (3000, 10.0) and result.accepted == 200
    same = settings.copy()
    same.NMCS, same.lam = 200, 20
    np.testing.assert_array_equal(vexo.reconstruct(q, f, same).g, result.g)


def test_write_results_says_which_file_it_could_not_write(small, tmp_path):
    result = vexo.reconstruct(*small, NMCS=100)
    with pytest.raises(OSError, match="final.gr"):
        vexo.write_results(result, tmp_path / "missing")
    vexo.write_results(result, str(tmp_path))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["final.gr", "final.iff", "run-info.txt", "run.gr", "start.gr"]


def test_progress_callback_sees_the_walk_and_its_end(small):
    seen = []
    result = vexo.reconstruct(*small, NMCS=200000, progress=seen.append, progress_interval=0.05)
    assert len(seen) >= 2
    assert set(seen[0]) == {"accepted", "passes", "NMCS", "thermalising", "energy", "chi2", "dG"}
    assert all(p["NMCS"] == 200000 for p in seen)
    assert [p["passes"] for p in seen] == sorted(p["passes"] for p in seen)
    assert (seen[-1]["accepted"], seen[-1]["passes"]) == (result.accepted, result.passes)


def test_a_callback_stops_the_walk(small):
    class Stop(Exception):
        pass

    def fail(progress):
        raise Stop

    with pytest.raises(Stop):
        vexo.reconstruct(*small, NMCS=2_000_000_000, progress=fail)
    # False stops it as the key q does: the result is whole.
    stopped = vexo.reconstruct(*small, NMCS=2_000_000_000, progress=lambda p: p["passes"] < 1000, progress_interval=0)
    assert stopped.end == "stopped" and 0 < stopped.accepted < 2_000_000_000


def test_progress_true_writes_lines_in_a_log(small, capsys):
    vexo.reconstruct(*small, NMCS=500, progress=True)
    lines = capsys.readouterr().err.splitlines()
    assert lines and lines[-1].startswith("vexo: 500 of 500 accepted")


def test_progress_true_draws_a_tqdm_bar_in_a_terminal(small, monkeypatch, capsys):
    pytest.importorskip("tqdm")
    monkeypatch.setattr("sys.stderr.isatty", lambda: True)
    vexo.reconstruct(*small, NMCS=500, progress=True)
    assert "500/500" in capsys.readouterr().err


def test_continuing_goes_on_from_the_state(small, tmp_path):
    q, f, settings = small
    first = vexo.reconstruct(q, f, settings, NMCS=1000)
    vexo.write_results(first, tmp_path)
    from_file = vexo.reconstruct(q, f, settings, NMCS=1000, start=vexo.read_temp_gr(tmp_path / "run.gr"))
    from_result = vexo.reconstruct(q, f, settings, NMCS=1000, start=first)
    np.testing.assert_array_equal(from_file.g, from_result.g)
    assert from_result.passes == from_file.passes
    # The state itself, unrounded, continues too; the start is not the direct transform's.
    exact = vexo.reconstruct(q, f, settings, NMCS=1000, start=first.last)
    assert exact.end == "finished" and not np.array_equal(exact.g_direct, exact.g)
    assert vexo.read_temp_gr(tmp_path / "run.gr").dG == pytest.approx(first.last.dG, rel=1e-5)
