# The extension's interface, for type checkers (mypy --strict accepts the
# docs' sessions against it). Kept beside the bindings: a name the module
# gains is added here too (the tests compare the two lists of names).
import os
from typing import Any, ClassVar, Literal, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

StrPath = Union[str, "os.PathLike[str]"]
Triple = Tuple[float, float, float]
Limits = Union[None, int, Sequence[Tuple[float, float]]]

__version__: str
FORWARD: int
BACKWARD: int

class LibraryWarning(UserWarning): ...

class ParseError(ValueError):
    position: int
    expected: str
    detail: str

class Target:
    points: npt.NDArray[np.int16]
    compositions: npt.NDArray[np.uint8]
    angle_index: npt.NDArray[np.int16]
    box: Tuple[int, int, int]
    a1: Triple
    a2: Triple
    dx: Triple
    x0: Triple
    anisotropy: str
    ncomp: int
    angles: list[Triple]
    granules: list[dict[str, Any]]
    text: str
    messages: list[str]
    __hash__: ClassVar[None]  # type: ignore[assignment]
    @classmethod
    def from_points(
        cls,
        points: npt.ArrayLike,
        compositions: npt.ArrayLike | None = None,
        angle_index: npt.ArrayLike | None = None,
        a1: Sequence[float] = (1.0, 0.0, 0.0),
        a2: Sequence[float] = (0.0, 1.0, 0.0),
        dx: Sequence[float] = (1.0, 1.0, 1.0),
        x0: Sequence[float] | None = None,
    ) -> Target: ...
    @classmethod
    def from_occupancy(cls, mask: npt.ArrayLike, compositions: npt.ArrayLike | None = None) -> Target: ...
    def __len__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def occupancy(self) -> npt.NDArray[np.bool_]: ...
    def equivalent_radius(self) -> float: ...
    def info(
        self,
        *,
        dipole_size: float = 0.0,
        volume: float = 0.0,
        equivalent_radius: float = 0.0,
        wavelength: float = 0.0,
        m: Sequence[complex] = (),
        directions: Sequence[Sequence[float]] = (),
        shadows: bool = True,
        all_shadows: bool = False,
    ) -> dict[str, Any]: ...
    def save(self, path: StrPath) -> None: ...
    def save_adda(self, path: StrPath) -> None: ...
    def save_vtr(self, prefix: StrPath) -> None: ...
    def save_vtk(self, path: StrPath, dipole_size: float = 1.0) -> None: ...
    def save_hdf5(self, path: StrPath, dipole_size: float = 0.0) -> None: ...
    def _repr_html_(self) -> str | None: ...
    def _repr_png_(self) -> bytes | None: ...
    def __getstate__(self) -> Tuple[Any, ...]: ...
    def __setstate__(self, state: Tuple[Any, ...]) -> None: ...

def build(
    text: str, limits: Limits = None, threads: int | None = None, allow_empty: bool = False, sites: str = "centre"
) -> Target: ...
def check(text: str) -> list[str]: ...
def load(path: StrPath) -> Target: ...
def voxelize(obj_path: StrPath, scale: float = 1.0) -> Target: ...
def fft(a: npt.NDArray[np.complex128], direction: int | str) -> None: ...
@overload
def aggregate(
    count: int,
    df: float = 1.8,
    kf: float = 1.3,
    radius: float = 1.0,
    sigma: float = 1.0,
    overlap: float = 0.0,
    method: str = "cluster-cluster",
    seed: int | None = None,
    path: StrPath | None = None,
    format: str = "aggregate",
    composition: int = 1,
    stats: Literal[False] = False,
) -> npt.NDArray[np.float64]: ...
@overload
def aggregate(
    count: int,
    df: float = 1.8,
    kf: float = 1.3,
    radius: float = 1.0,
    sigma: float = 1.0,
    overlap: float = 0.0,
    method: str = "cluster-cluster",
    seed: int | None = None,
    path: StrPath | None = None,
    format: str = "aggregate",
    composition: int = 1,
    *,
    stats: Literal[True],
) -> Tuple[npt.NDArray[np.float64], dict[str, Any]]: ...
def figures() -> dict[str, int]: ...
def set_threads(n: int) -> None: ...
def threads() -> int: ...
