"""The table every front door is tested from (tests/data/request/cases.tsv):
here what ddatools says of each string."""
import warnings

import pytest

import ddatools
from conftest import SOURCE_DIR

DATA = SOURCE_DIR / "tests" / "data" / "request"


def _text(s):
    return s.replace("@DATA@", str(DATA)).replace("\\n", "\n")


def _cases():
    rows = []
    for line in (DATA / "cases.tsv").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        outcome, _files, text, phrase = line.split("\t")
        rows.append(pytest.param(outcome, _text(text), _text(phrase), id=text))
    return rows


@pytest.mark.parametrize("outcome, text, phrase", _cases())
def test_the_front_doors_table_of_cases(outcome, text, phrase):
    if outcome == "refused":
        with pytest.raises((ValueError, OSError)) as e:
            ddatools.build(text)
        assert phrase in str(e.value)
        return
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ddatools.build(text)
    said = [str(w.message) for w in caught if issubclass(w.category, ddatools.LibraryWarning)]
    if outcome == "warned":
        assert any(phrase in w for w in said), said
    else:
        assert said == []


def test_load_refuses_a_file_that_is_no_shape_file():
    with pytest.raises(OSError) as e:
        ddatools.load(str(DATA / "notes.txt"))
    assert str(e.value) == ("FromFile::Load. Line 2 of file {} is no dipole count (a whole number of at least 0): it "
                            "is no shape file.".format(DATA / "notes.txt"))

