"""The GPFA transform on numpy arrays, against numpy.fft."""
import numpy as np
import pytest

import ddatools


def relative_error(a, b):
    return np.abs(a - b).max() / np.abs(b).max()


@pytest.mark.parametrize("shape", [(4, 6, 10), (1, 1, 8), (27, 5, 16), (2, 3, 1)])
def test_forward_is_the_unscaled_inverse_of_numpy_and_backward_its_forward(shape):
    rng = np.random.default_rng(sum(shape))
    a = rng.standard_normal(shape) + 1j * rng.standard_normal(shape)
    forward = a.copy()
    ddatools.fft(forward, ddatools.FORWARD)
    assert relative_error(forward, np.fft.ifftn(a) * a.size) < 1e-12
    backward = a.copy()
    ddatools.fft(backward, "backward")
    assert relative_error(backward, np.fft.fftn(a)) < 1e-12


def test_the_last_axis_is_x():
    # A wave along the last axis only: its transform lies on that axis.
    a = np.zeros((2, 3, 8), dtype=complex)
    a[:, :, :] = np.exp(2j * np.pi * np.arange(8) / 8)
    ddatools.fft(a, ddatools.BACKWARD)
    assert abs(a[0, 0, 1] - 48) < 1e-12
    a[0, 0, 1] = 0
    assert np.abs(a).max() < 1e-12


@pytest.mark.parametrize("make, error", [
    (lambda: np.zeros((4, 7, 8), dtype=complex), ValueError),        # 7 is not 2^p 3^q 5^r
    (lambda: np.zeros((4, 14, 8), dtype=complex), ValueError),
    (lambda: np.zeros((0, 4, 8), dtype=complex), ValueError),
    (lambda: np.zeros((4, 8), dtype=complex), ValueError),
    (lambda: np.zeros((4, 4, 4), dtype=np.complex64), TypeError),     # would be a copy
    (lambda: np.zeros((4, 4, 4)), TypeError),
    (lambda: np.zeros((4, 4, 8), dtype=complex)[:, :, ::2], ValueError),  # not contiguous
    (lambda: np.zeros((4, 4, 4), dtype=complex, order="F"), ValueError),
])
def test_refusals(make, error):
    with pytest.raises(error):
        ddatools.fft(make(), ddatools.FORWARD)


def test_read_only_arrays_and_unknown_directions_are_refused():
    a = np.zeros((2, 2, 2), dtype=complex)
    with pytest.raises(ValueError):
        ddatools.fft(a, 0)
    with pytest.raises(ValueError):
        ddatools.fft(a, "sideways")
    a.setflags(write=False)
    with pytest.raises(ValueError):
        ddatools.fft(a, ddatools.FORWARD)
