"""The worked session of docs/python.md runs and prints what the page shows."""
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR


def test_the_python_page_session_prints_what_it_shows(tmp_path):
    pytest.importorskip("matplotlib")
    result = subprocess.run([sys.executable, str(SOURCE_DIR / "docs" / "python_session.py"),
                             str(SOURCE_DIR / "docs" / "python.md"), str(tmp_path)],
                            capture_output=True, text=True, check=False)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "python_slice.png").stat().st_size > 0
    assert (tmp_path / "coated.shp").exists()
