"""A target in a notebook."""


def repr_html(target):
    return None


def repr_png(target):
    return None
