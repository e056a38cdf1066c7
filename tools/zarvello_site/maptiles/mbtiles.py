"""Writes an MBTiles file: metadata and tiles, rows counted from the south."""

import os
import sqlite3


def create(path):
    """An empty tile set at path: its two tables and the index readers look tiles up by."""
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 4096")
    db.execute("CREATE TABLE metadata (name TEXT, value TEXT)")
    db.execute("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)")
    db.execute("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)")
    return db


class Writer:
    def __init__(self, path, name, fmt, attribution, description):
        self.path, self.temporary = path, path + ".part"
        if os.path.exists(self.temporary):
            os.remove(self.temporary)
        self.db = create(self.temporary)
        self.meta = {"name": name, "format": fmt, "type": "baselayer", "version": "1",
                     "description": description, "attribution": attribution}
        self.zooms = set()

    def add(self, z, x, y, data):
        """A tile in XYZ numbering (rows from the north)."""
        self.zooms.add(z)
        self.db.execute("INSERT INTO tiles VALUES (?, ?, ?, ?)", (z, x, (1 << z) - 1 - y, data))

    def finish(self, bounds, centre):
        meta = dict(self.meta, minzoom=str(min(self.zooms)), maxzoom=str(max(self.zooms)),
                    bounds="%.6f,%.6f,%.6f,%.6f" % bounds, center="%.6f,%.6f,%d" % centre)
        self.db.executemany("INSERT INTO metadata VALUES (?, ?)", sorted(meta.items()))
        self.db.commit()
        self.db.execute("VACUUM")
        self.db.close()
        # A run cut short leaves the old file in place, never half a new one.
        os.replace(self.temporary, self.path)

    def abandon(self):
        self.db.close()
        if os.path.exists(self.temporary):
            os.remove(self.temporary)
