# SPDX-License-Identifier: MIT
"""How the benchmarks print their tables: one row a peer, and ratios of a
peer's figure to its baselines'."""


def ratio(mine, theirs):
    """`mine` / `theirs` as a table cell, or "-" without a figure to divide by."""
    return f"{mine / theirs:.2f}" if mine is not None and theirs else "-"


def row(name, cells, width, columns):
    """One row: the peer's name in `width`, each cell right-aligned in its column."""
    return f"{name:<{width}}" + "".join(f"{cell:>{column}}" for cell, column in zip(cells, columns))
