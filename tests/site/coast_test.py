"""The sea built from coastline lines (land on their left) inside a box: which side is water,
the corners it takes, two coasts, a coast that ends inside the box, islands and lakes.
Usage: coast_test.py TOOLS_DIR"""

import sys
import unittest

sys.path.insert(0, sys.argv[1])
from zarvello_site.maptiles import coast  # noqa: E402

BOX = (0.0, 0.0, 10.0, 10.0)


def area(ring):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:] + ring[:1]))) / 2


def inside(rings, point):
    x, y = point
    hits = 0
    for ring in rings:
        for (ax, ay), (bx, by) in zip(ring, ring[1:] + ring[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hits += 1
    return hits % 2 == 1


class Sea(unittest.TestCase):
    def test_cases(self):
        square = [(4, 4), (6, 4), (6, 6), (4, 6), (4, 4)]
        cases = [
            # name, lines, water area, points in water, points on land
            ("north: water east", [[(5, -1), (5, 11)]], 50, [(7, 5)], [(3, 5)]),
            ("south: water west", [[(5, 11), (5, -1)]], 50, [(3, 5)], [(7, 5)]),
            ("across a corner", [[(-1, 5), (5, 11)]], 92, [(5, 5), (9, 1)], [(1, 9)]),
            ("two coasts, a channel", [[(3, -1), (3, 11)], [(7, 11), (7, -1)]], 40, [(5, 5)], [(1, 5), (9, 5)]),
            ("a coast of two ways", [[(5, -1), (5, 5)], [(5, 5), (5, 11)]], 50, [(7, 5)], [(3, 5)]),
            ("ends inside the box", [[(5, 5), (5, 11)]], 50, [(7, 7)], [(3, 7)]),
            ("an island", [square], 100, [(1, 1), (9, 9)], [(5, 5)]),
            ("a lake", [square[::-1]], 4, [(5, 5)], [(1, 1)]),
        ]
        for name, lines, water_area, wet, dry in cases:
            with self.subTest(case=name):
                water, islands = coast.sea(lines, BOX)
                self.assertAlmostEqual(sum(area(r) for r in water), water_area)
                land_rings = [list(r) for r in islands]
                for p in wet:
                    self.assertTrue(inside(water, p) and not inside(land_rings, p), p)
                for p in dry:
                    self.assertFalse(inside(water, p) and not inside(land_rings, p), p)

    def test_no_coast_no_sea(self):
        self.assertEqual(coast.sea([], BOX), ([], []))
        # a coast wholly outside the box says nothing of it
        self.assertEqual(coast.sea([[(20, -1), (20, 11)]], BOX), ([], []))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
