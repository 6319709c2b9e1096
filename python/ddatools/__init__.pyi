from ._ddatools import *
from ._ddatools import __version__ as __version__
