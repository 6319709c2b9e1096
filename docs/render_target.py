#!/usr/bin/python3
"""Renders a target's VTK grid to a PNG picture.

    render_target.py GRID.vtr OUTPUT.png [TITLE]

GRID.vtr is the grid file written for a target (for the name ell: ell_1.vtr).
Every grid node whose "Composition" is not zero is an occupied lattice site;
it is drawn as a small cube coloured by its composition index, seen from a
fixed oblique direction, with labelled axes in lattice units. Needs VTK's
Python module and a display (run it under xvfb-run on a server).
"""
import sys

import vtk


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

    if title:
        text = vtk.vtkTextActor()
        text.SetInput("%s   (%d sites)" % (title, n))
        text.GetTextProperty().SetColor(0.1, 0.1, 0.1)
        text.GetTextProperty().SetFontSize(11)
        text.SetPosition(6, 252)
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
    window.SetSize(320, 270)
    window.Render()

    image = vtk.vtkWindowToImageFilter()
    image.SetInput(window)
    image.Update()
    writer = vtk.vtkPNGWriter()
    writer.SetCompressionLevel(9)
    writer.SetFileName(png_name)
    writer.SetInputConnection(image.GetOutputPort())
    writer.Write()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
