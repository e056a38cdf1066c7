"""The favourites template, favourites.sqlite: the table zv_ft_table with no rows.

Column order matters: the app reads "select *" by position (key, NameEntry, Description, Lat_text,
Long_text, Dates, ZIMAGE). Usage: template.py OUTPUT_DIR
"""

import os
import sqlite3
import sys

SCHEMA = ("CREATE TABLE zv_ft_table (id INTEGER PRIMARY KEY, NameEntry TEXT, Description TEXT, "
          "Lat_text TEXT, Long_text TEXT, Dates TEXT, ZIMAGE BLOB)")


def make(out):
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "favourites.sqlite")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    try:
        db.execute("PRAGMA page_size = 4096")
        db.execute("PRAGMA journal_mode = DELETE")
        db.execute(SCHEMA)
        db.commit()
        db.execute("VACUUM")
    finally:
        db.close()


def main():
    make(sys.argv[1])


if __name__ == "__main__":
    main()
