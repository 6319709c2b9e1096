#!/usr/bin/python3
"""Renders a target's VTK grid to a PNG picture.

    render_target.py GRID.vtr OUTPUT.png [TITLE]

GRID.vtr is the grid file written for a target (for the name ell: ell_1.vtr).
Every grid node whose "Composition" is not zero is an occupied lattice site;
it is drawn as a small cube coloured by its composition index, seen from a
fixed oblique direction, with labelled axes in lattice units. Needs VTK's
Python module and a display (run it under xvfb-run on a server).
"""
import struct
import sys
import zlib

import vtk


def write_indexed_png(image, name):
    """Writes an RGB vtkImageData as a palette PNG (a fraction of the size of
    the true-colour one): colours are coarsened until at most 256 remain."""
    w, h, _ = image.GetDimensions()
    scalars = image.GetPointData().GetScalars()
    pixels = [tuple(int(scalars.GetComponent(i, c)) for c in range(3)) for i in range(w * h)]
    shift = 0
    while True:
        mask = 0xFF & ~((1 << shift) - 1)
        coarse = [(r & mask, g & mask, b & mask) for r, g, b in pixels]
        palette = sorted(set(coarse))
        if len(palette) <= 256:
            break
        shift += 1
    index = {c: i for i, c in enumerate(palette)}
    rows = bytearray()
    for y in range(h - 1, -1, -1):  # VTK images start at the bottom row
        rows.append(0)
        rows.extend(index[c] for c in coarse[y * w:(y + 1) * w])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", b"".join(struct.pack("BBB", *c) for c in palette)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: render_target.py GRID.vtr OUTPUT.png [TITLE]\n")
        return 2
    grid_name, png_name = argv[1], argv[2]
    title = argv[3] if len(argv) > 3 else ""

    reader = vtk.vtkXMLRectilinearGridReader()
    reader.SetFileName(grid_name)
    reader.Update()
    grid = reader.GetOutput()
    values = grid.GetPointData().GetArray("Composition")
    if values is None:
        sys.stderr.write("render_target.py: %s has no Composition array\n" % grid_name)
        return 1
    grid.GetPointData().SetActiveScalars("Composition")

    # Occupied sites only: composition indices start at 1.
    sites = vtk.vtkThresholdPoints()
    sites.SetInputData(grid)
    sites.ThresholdByUpper(0.5)
    sites.Update()
    n = sites.GetOutput().GetNumberOfPoints()
    if n == 0:
        sys.stderr.write("render_target.py: %s holds no occupied site\n" % grid_name)
        return 1
    lo, hi = values.GetRange()

    cube = vtk.vtkCubeSource()
    cube.SetXLength(0.9)
    cube.SetYLength(0.9)
    cube.SetZLength(0.9)
    glyphs = vtk.vtkGlyph3DMapper()
    glyphs.SetInputConnection(sites.GetOutputPort())
    glyphs.SetSourceConnection(cube.GetOutputPort())
    glyphs.ScalingOff()
    glyphs.SetScalarModeToUsePointData()
    glyphs.SetScalarRange(1.0, max(hi, 2.0))
    lut = vtk.vtkLookupTable()
    lut.SetHueRange(0.6, 0.0)  # blue for composition 1, towards red for higher ones
    lut.SetSaturationRange(0.7, 0.7)
    lut.SetValueRange(0.95, 0.95)
    lut.Build()
    glyphs.SetLookupTable(lut)
    actor = vtk.vtkActor()
    actor.SetMapper(glyphs)

    renderer = vtk.vtkRenderer()
    renderer.SetBackground(1.0, 1.0, 1.0)
    renderer.AddActor(actor)

    bounds = sites.GetOutput().GetBounds()
    axes = vtk.vtkCubeAxesActor()
    axes.SetBounds(bounds)
    axes.SetCamera(renderer.GetActiveCamera())
    axes.SetXTitle("x")
    axes.SetYTitle("y")
    axes.SetZTitle("z")
    axes.SetFlyModeToOuterEdges()
    axes.SetScreenSize(7.0)
    axes.XAxisMinorTickVisibilityOff()
    axes.YAxisMinorTickVisibilityOff()
    axes.ZAxisMinorTickVisibilityOff()
    for i in range(3):
        axes.GetTitleTextProperty(i).SetColor(0.1, 0.1, 0.1)
        axes.GetLabelTextProperty(i).SetColor(0.1, 0.1, 0.1)
    axes.GetXAxesLinesProperty().SetColor(0.3, 0.3, 0.3)
    axes.GetYAxesLinesProperty().SetColor(0.3, 0.3, 0.3)
    axes.GetZAxesLinesProperty().SetColor(0.3, 0.3, 0.3)
    renderer.AddActor(axes)

    # The docs' caption names the string; the picture tells the count.
    text = vtk.vtkTextActor()
    text.SetInput(("%s   " % title if title else "") + "%d sites" % n)
    text.GetTextProperty().SetColor(0.1, 0.1, 0.1)
    text.GetTextProperty().SetFontSize(10)
    text.SetPosition(4, 224)
    renderer.AddActor2D(text)

    # Fixed oblique view: from +x, -y, +z towards the centre, z up.
    camera = renderer.GetActiveCamera()
    cx, cy, cz = [(bounds[2 * i] + bounds[2 * i + 1]) / 2.0 for i in range(3)]
    camera.SetFocalPoint(cx, cy, cz)
    camera.SetPosition(cx + 1.0, cy - 1.6, cz + 1.0)
    camera.SetViewUp(0.0, 0.0, 1.0)
    renderer.ResetCamera()
    camera.Zoom(0.85)

    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.AddRenderer(renderer)
    window.SetSize(280, 240)
    window.Render()

    image = vtk.vtkWindowToImageFilter()
    image.SetInput(window)
    image.Update()
    write_indexed_png(image.GetOutput(), png_name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
