"""Fractal aggregates from Python: the (N, 4) array, the statistics, the
sphere files and what the Aggregate figure builds of them."""
import numpy as np
import pytest

import ddatools


def test_returns_the_spheres_on_the_scaling_law():
    spheres, stats = ddatools.aggregate(60, df=1.8, kf=1.3, radius=2.0, seed=4, stats=True)
    assert spheres.shape == (60, 4)
    assert spheres.dtype == np.float64
    assert np.all(spheres[:, 3] == 2.0)
    centres = spheres[:, :3]
    assert np.allclose(centres.mean(axis=0), 0.0, atol=1e-9)
    rg = np.sqrt(((centres - centres.mean(axis=0)) ** 2).sum(axis=1).mean())
    law = 2.0 * (60 / 1.3) ** (1 / 1.8)
    assert rg == pytest.approx(law, rel=0.01)
    assert stats["rg"] == pytest.approx(rg, rel=1e-9)
    assert stats["rg_law"] == pytest.approx(law, rel=1e-12)
    assert stats["seed"] == 4
    assert stats["df"] == pytest.approx(1.8, abs=0.05)
    # No two monomers closer than touching.
    d = np.linalg.norm(centres[:, None, :] - centres[None, :, :], axis=2)
    np.fill_diagonal(d, np.inf)
    assert d.min() >= 4.0 * (1 - 1e-6)


def test_a_seed_repeats_and_none_draws_a_fresh_one():
    a = ddatools.aggregate(30, seed=9)
    assert np.array_equal(a, ddatools.aggregate(30, seed=9))
    b, stats = ddatools.aggregate(30, stats=True)
    assert np.array_equal(b, ddatools.aggregate(30, seed=stats["seed"]))


def test_writes_either_file_and_the_figure_builds_plain_spheres(tmp_path):
    spheres = ddatools.aggregate(20, seed=2, path=tmp_path / "a.agg", composition=3)
    lines = (tmp_path / "a.agg").read_text().splitlines()
    assert lines[0] == "20 = number of spheres"
    assert lines[4] == "x y z radius composition"
    assert [float(v) for v in lines[5].split()[:4]] == pytest.approx(list(spheres[0]), rel=1e-9)
    assert lines[5].split()[4:] == ["3", "3", "3"]
    ddatools.aggregate(20, seed=2, path=str(tmp_path / "a.xyzr"), format="xyzr")
    plain = np.loadtxt(tmp_path / "a.xyzr")
    assert plain == pytest.approx(spheres, rel=1e-9)
    ddatools.aggregate(20, seed=2, path=tmp_path / "b.agg")
    target = ddatools.build(f"Aggregate(2,{tmp_path / 'b.agg'});")
    assert target.anisotropy == "isotropic"
    assert target.angles == []


@pytest.mark.parametrize(
    "kwargs, error, text",
    [
        ({"df": 3.5}, ValueError, "The fractal dimension must lie in 1 to 3."),
        ({"method": "dla"}, ValueError, "method: 'cluster-cluster' or 'particle-cluster'."),
        ({"format": "csv"}, ValueError, "format: 'aggregate' or 'xyzr'."),
        ({"seed": -1}, ValueError, "seed: None or an int from 0 to 2**64 - 1."),
        ({"seed": 2**64}, ValueError, "seed: None or an int from 0 to 2**64 - 1."),
        ({"seed": "1"}, TypeError, "seed: None or an int"),
        ({"path": "/nonexistent-dir/a.agg"}, OSError, "Cannot open /nonexistent-dir/a.agg"),
    ],
)
def test_refusals(kwargs, error, text):
    with pytest.raises(error) as e:
        ddatools.aggregate(20, **kwargs)
    assert text in str(e.value)


def test_a_target_reports_its_granules():
    t = ddatools.build("Ellipsoid(z,8,8,8,0)&Compose(2,2,2) OVER Ellipsoid(z,11,11,11,0)^Granules(2,3,0.2,5,3);")
    (g,) = t.granules
    assert (g["host"], g["composition"], g["diameter"], g["fraction"], g["seed"]) == (2, 3, 3.0, 0.2, 5)
    assert g["lattice_fraction"] == pytest.approx(0.2, abs=0.005)
    granule_sites = int((t.compositions[:, 0] == 3).sum())
    host_sites = int((t.compositions[:, 0] != 1).sum())
    assert g["lattice_fraction"] == pytest.approx(granule_sites / host_sites, rel=1e-12)
    assert ddatools.build("Ellipsoid(z,8,8,8,0);").granules == []
