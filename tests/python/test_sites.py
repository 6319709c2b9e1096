"""The site rule: build(sites=...) chooses it, the heading line names it, and a
shape file read back reports it."""
import re

import pytest

import ddatools

HALF_SHIFTED = "Ellipsoid(z,8,8,8,0)&ShiftB(0.5,0.5,0.5);"


def test_centre_is_the_default_and_truncated_can_be_chosen():
    assert len(ddatools.build(HALF_SHIFTED)) == 2176  # a 16-site sphere
    assert len(ddatools.build(HALF_SHIFTED, sites="truncated")) == 2752  # middle planes doubled
    with pytest.raises(ValueError, match=re.escape("sites: truncated|centre, not 'center'")):
        ddatools.build(HALF_SHIFTED, sites="center")


@pytest.mark.parametrize("rule", ["centre", "truncated"])
def test_the_heading_names_the_rule_and_load_reads_it_back(tmp_path, rule):
    t = ddatools.build(HALF_SHIFTED, sites=rule)
    assert t.info()["sites"] == rule
    path = tmp_path / "t.out"
    t.save(str(path))
    assert path.read_text().splitlines()[0] == ">" + HALF_SHIFTED + "  [sites: " + rule + "]"
    back = ddatools.load(str(path))
    assert back.info()["sites"] == rule
    assert len(back) == len(t)


def test_a_file_that_names_no_rule_reports_none(tmp_path):
    path = tmp_path / "t.out"
    path.write_text(">no rule here\n1 = NAT\n1 0 0\n0 1 0\n1 1 1\n0 0 0\nJA IX IY IZ\n1 1 1 1 1 1 1\n")
    assert "sites" not in ddatools.load(str(path)).info()
