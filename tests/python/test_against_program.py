"""The module writes what the program writes, to the byte, for a new run and
for the run that continues it."""

import re
import subprocess

import numpy as np
import pytest

import vexo
from conftest import fq_columns, fq_text

RESULT_FILES = ("start.gr", "final.gr", "final.iff", "run.gr")


def run_program(program, directory):
    done = subprocess.run([program, "run.ini"], cwd=directory, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 1, done.stderr  # 1: NMCS reached
    return int(re.search(r" in (\d+) passes", done.stderr).group(1))


def same_files(a, b):
    for name in RESULT_FILES:
        assert (a / name).read_bytes() == (b / name).read_bytes(), name


@pytest.mark.parametrize("data_from", ["read_fq", "columns"])
def test_new_run_and_its_continuation_write_the_programs_files(program, small_run, tmp_path_factory, data_from):
    passes = run_program(program, small_run)
    mine = tmp_path_factory.mktemp("module")

    settings = vexo.read_ini(small_run / "run.ini")
    q, f = vexo.read_fq(small_run / "data.iff") if data_from == "read_fq" else fq_columns()
    result = vexo.reconstruct(q, f, settings)
    assert (result.end, result.accepted, result.passes) == ("finished", 3000, passes)
    vexo.write_results(result, mine)
    same_files(small_run, mine)

    # The program continues from run.gr; the module from the file or the result.
    passes = run_program(program, small_run)
    from_file = vexo.reconstruct(q, f, settings, start=vexo.read_temp_gr(mine / "run.gr"))
    from_result = vexo.reconstruct(q, f, settings, start=result)
    assert from_file.passes == from_result.passes == passes
    np.testing.assert_array_equal(from_file.g, from_result.g)
    vexo.write_results(from_result, mine)
    same_files(small_run, mine)


def run_info(path):
    return dict(line.split(" = ", 1) for line in path.read_text().splitlines())


@pytest.mark.parametrize("data_from", ["read_fq", "columns"])
def test_run_info_names_the_data_file_it_is_given_as_the_program_does(program, small_run, tmp_path_factory,
                                                                     data_from):
    run_program(program, small_run)
    mine = tmp_path_factory.mktemp("module")
    settings = vexo.read_ini(small_run / "run.ini")
    q, f = vexo.read_fq(small_run / "data.iff") if data_from == "read_fq" else fq_columns()
    result = vexo.reconstruct(q, f, settings)
    vexo.write_results(result, mine, data_file=small_run / "data.iff")
    theirs, ours = run_info(small_run / "run-info.txt"), run_info(mine / "run-info.txt")
    assert list(ours) == list(theirs)
    assert (theirs["program"], ours["program"]) == ("vexo", "vexo Python module")
    assert ours["data_file"] == str(small_run / "data.iff") and theirs["data_file"] == "data.iff"
    for key in ("program", "date", "data_file"):
        del theirs[key], ours[key]
    assert ours == theirs

    # Without the file: no data file is named, and the grid is the q column's.
    vexo.write_results(result, mine)
    anonymous = run_info(mine / "run-info.txt")
    assert not {"data_file", "data_size", "data_sha256"} & set(anonymous)
    assert (anonymous["Q_first"], anonymous["Q_points"]) == (theirs["Q_first"], theirs["Q_points"])


def test_a_data_file_that_is_not_the_results_is_refused_before_any_file(small_run, tmp_path):
    result = vexo.reconstruct(*fq_columns(), vexo.read_ini(small_run / "run.ini"))
    (small_run / "other.iff").write_text(fq_text(count=95))
    out = tmp_path / "out"
    out.mkdir()
    for name, message in (("other.iff", "does not hold the data"), ("absent.iff", "cannot be read")):
        with pytest.raises(ValueError, match=message):
            vexo.write_results(result, out, data_file=small_run / name)
    assert list(out.iterdir()) == []


def test_the_result_holds_the_grids_of_the_files(small_run):
    result = vexo.reconstruct(*fq_columns(), vexo.read_ini(small_run / "run.ini"))
    vexo.write_results(result, small_run)
    final_gr = np.loadtxt(small_run / "final.gr")
    final_iff = np.loadtxt(small_run / "final.iff")
    # R = 0 included; the files print six decimals or so, hence the tolerance.
    assert result.r[0] == 0 and len(result.r) == len(result.g) == len(result.g_direct) == len(final_gr)
    np.testing.assert_allclose(result.r, final_gr[:, 0], atol=1e-6)
    np.testing.assert_allclose(result.g, final_gr[:, 1], atol=1e-5)
    assert len(result.q) == len(result.f) == len(result.f_fit) == len(final_iff)
    np.testing.assert_allclose(result.q, final_iff[:, 0], atol=1e-6)
    np.testing.assert_allclose(result.f_fit, final_iff[:, 1], atol=1e-5)
    np.testing.assert_allclose(result.f, fq_columns()[1])
    for array in (result.r, result.g, result.g_direct, result.q, result.f, result.f_fit):
        assert array.dtype == np.float64 and not array.flags.writeable
    assert len(result.last.G) == len(result.g) and result.last.Rmax == 15
