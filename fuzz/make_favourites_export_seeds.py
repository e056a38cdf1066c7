#!/usr/bin/python3
# Writes the seeds of favourites_export_fuzz: favourites files of the app's own table, two rows
# each, texts that need escaping in every export, one row with a picture and one without a place.
import os
import sqlite3
import sys

SCHEMA = ("CREATE TABLE zv_ft_table (id INTEGER PRIMARY KEY, NameEntry TEXT, Description TEXT, "
          "Lat_text TEXT, Long_text TEXT, Dates TEXT, ZIMAGE BLOB)")
# The smallest JPEG frame markers are enough: the exporter copies a picture's bytes untouched.
PICTURE = bytes.fromhex("ffd8ffe000104a46494600010100000100010000ffd9")

SEEDS = {
    "two_places": [
        ("Gate <north> & \"tower\"", "Built 1420;\nrebuilt 'twice'", "45.4371", "12.3326", "07/04/2010 03:05PM", PICTURE),
        ("Well", "", "-33.8568", "151.2153", "12/31/2011 11:59AM", b""),
    ],
    "no_position_and_odd_dates": [
        ("Tab\there\x01", "]]> <![CDATA[ &amp;", "not a number", "12", "yesterday", PICTURE),
        ("Edge", "\u00e9t\u00e9 \ufffe", "90", "-180", "02/29/2012 12:00AM", b"\x00"),
    ],
}

def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, rows in SEEDS.items():
        path = os.path.join(folder, name + ".sqlite")
        if os.path.exists(path):
            os.remove(path)
        db = sqlite3.connect(path)
        db.execute(SCHEMA)
        db.executemany("INSERT INTO zv_ft_table (NameEntry, Description, Lat_text, Long_text, Dates, ZIMAGE) "
                       "VALUES (?, ?, ?, ?, ?, ?)", rows)
        db.commit()
        db.execute("VACUUM")
        db.close()

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "favourites_export_fuzz"))
