"""The guide's HTML pages: index.html and the pages it links to.

Plain HTML sharing one small style sheet, guide.css, 320 wide, for a small renderer: no scripts,
no web fonts, pictures referenced by bare file names beside the pages at the top of the bundle
(the guide_*.jpg pictures come from art/photos.py, guide_crest.png from art/frames.py). The top
44 points are covered by the guide screen's bar, so every page starts with a spacer.
Usage: pages.py OUTPUT_DIR
"""

import html
import os
import sys

import quorin as SITE

STYLE = """
body { margin: 0; padding: 0; background-color: #f3e9cf; color: #2a241c;
       font-family: "DejaVu Serif", Georgia, serif; font-size: 15px; line-height: 1.45; }
.bar { height: 52px; }
.page { padding: 0 14px 24px 14px; }
h1 { font-size: 23px; color: #1d2634; margin: 6px 0 2px 0; font-weight: bold; }
h2 { font-size: 17px; color: #8e2d27; margin: 18px 0 4px 0; font-weight: bold; }
.kicker { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 11px; letter-spacing: 2px;
          color: #8a6a2c; margin: 0; text-transform: uppercase; }
p { margin: 6px 0 8px 0; }
a { color: #8e2d27; text-decoration: underline; }
.pic { display: block; margin: 10px 0 2px 0; border: 2px solid #c99a45; }
.caption { font-size: 12px; color: #6b5a40; font-style: italic; margin: 0 0 10px 0; }
.rule { border-top: 1px solid #c99a45; margin: 16px 0 10px 0; height: 0; }
.stop { margin: 10px 0 10px 0; }
.num { display: inline-block; width: 22px; height: 22px; line-height: 22px; text-align: center;
       background-color: #8e2d27; color: #ffffff; font-family: "DejaVu Sans", Verdana, sans-serif;
       font-size: 12px; font-weight: bold; border-radius: 11px; margin-right: 6px; }
.stopname { font-weight: bold; color: #1d2634; }
.toc { margin: 8px 0 8px 0; padding: 0; }
.toc td { padding: 6px 4px 6px 0; vertical-align: middle; border-bottom: 1px solid #e0cfa6; }
.toc img { border: 1px solid #c99a45; }
.toclink { font-size: 16px; font-weight: bold; }
.tocnote { font-size: 12px; color: #6b5a40; }
.hours { width: 100%; border-collapse: collapse; margin: 6px 0 10px 0; font-size: 13px; }
.hours td { padding: 5px 4px; border-bottom: 1px solid #e0cfa6; }
.hours th { padding: 5px 4px; text-align: left; color: #f3e9cf; background-color: #2a3546; font-size: 13px; }
.note { background-color: #e8dab4; border-left: 4px solid #8e2d27; padding: 8px 10px; font-size: 13px; margin: 10px 0; }
.nav { margin-top: 18px; padding-top: 10px; border-top: 1px solid #c99a45; font-family: "DejaVu Sans", Verdana, sans-serif;
       font-size: 14px; }
.nav a { font-weight: bold; }
.crest { float: left; margin: 4px 10px 0 0; }
.foot { font-size: 11px; color: #6b5a40; margin-top: 14px; }
"""

PAGES = [
    ("tour.html", "A walk round the castle", "Twelve stops, about 90 minutes", "guide_castle.jpg"),
    ("keep.html", "Gatehouse and Great Keep", "How the castle was defended", "guide_gatehouse.jpg"),
    ("chapel.html", "St Ethernan's Chapel", "The siege, the lamp and the bell", "guide_chapel.jpg"),
    ("garden.html", "The Walled Garden", "Lady Isobel's herbs and roses", "guide_garden.jpg"),
    ("visit.html", "Plan your visit", "Opening times, tickets, contacts", "guide_harbour.jpg"),
]

# one or two sentences for each numbered stop of the plan
STOPS = {
    1: "Tickets, maps, the cafe and toilets. Start here and follow the level path up to the gate.",
    2: "Two drum towers guard the only way in for carts. Look up for the portcullis groove and the "
       "carved shield of the de Quorins above the arch.",
    3: "The open Outer Ward once held stables, workshops and a smithy; their foundations show as low "
       "lines in the grass.",
    4: "The Raeburns' Great Hall, with its two fireplaces and the stone corbels of the minstrels' gallery.",
    5: "Climb the 142 steps of the Great Keep for the best view on the coast. Mind your head on the stair.",
    6: "The well is 38 metres deep and was cut through solid rock. Drop a coin and count to the splash.",
    7: "St Ethernan's Chapel, built in thanks for the end of the Long Winter Siege in 1337.",
    8: "The kitchen range, with an oven big enough to bake bread for a hundred people.",
    9: "The Sea Tower looks straight down on Quorinhaven harbour. A light was shown here for sailors.",
    10: "The Walled Garden on the sheltered south slope, restored from Lady Isobel's notebook.",
    11: "Apple trees, benches and a lawn for picnics, with the castle above you.",
    12: "The steep Postern Stair down the crag to the harbour, the siege-time supply route. Closed in wet "
        "or windy weather.",
}


def page(title, body, nxt=None, contents=True):
    nav = ['<a href="index.html">&#8592; Contents</a>'] if contents else []
    if nxt:
        sep = "&nbsp;&nbsp;&middot;&nbsp;&nbsp;" if nav else ""
        nav.append('%s<a href="%s">Next: %s &#8594;</a>' % (sep, nxt[0], html.escape(nxt[1])))
    return """<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=320">
<title>%s</title>
<link rel="stylesheet" href="guide.css">
</head>
<body>
<div class="bar"></div>
<div class="page">
%s
<div class="nav">%s</div>
<p class="foot">Quorin Castle Trust &middot; %s</p>
</div>
</body>
</html>
""" % (html.escape(title), body.strip(), "".join(nav), SITE.WEB_SHORT)


def pic(name, caption):
    return ('<img class="pic" src="%s" width="288" height="192" alt="%s">\n<p class="caption">%s</p>'
            % (name, html.escape(caption), html.escape(caption)))


def index():
    rows = []
    for href, title, note, thumb in PAGES:
        rows.append('<tr><td width="86"><a href="%s"><img src="%s" width="78" height="52" alt=""></a></td>'
                    '<td><a class="toclink" href="%s">%s</a><br><span class="tocnote">%s</span></td></tr>'
                    % (href, thumb, href, html.escape(title), html.escape(note)))
    body = """
<img class="crest" src="guide_crest.png" width="46" height="54" alt="">
<p class="kicker">Visitor's guide</p>
<h1>Welcome to Quorin Castle</h1>
<p style="clear: both">For eight hundred years this castle has watched over the harbour of Quorinhaven from its hill.
These pages go with you round the walls, towers and gardens. The numbers match the site plan
(Layout on the main menu).</p>
%s
<table class="toc" width="100%%" cellspacing="0" cellpadding="0">
%s
</table>
<div class="note">Please keep to the marked paths, take care on stairs and wall walks, and keep dogs on a lead.</div>
""" % (pic("guide_castle.jpg", "Quorin Castle from the harbour road"), "\n".join(rows))
    return page("Quorin Castle guide", body, nxt=(PAGES[0][0], PAGES[0][1]), contents=False)


def tour():
    stops = "\n".join('<div class="stop"><span class="num">%d</span><span class="stopname">%s</span><br>%s</div>'
                      % (n, html.escape(name), html.escape(STOPS[n])) for n, name in SITE.PLACES)
    body = """
<p class="kicker">The walk</p>
<h1>A walk round the castle</h1>
<p>Allow about an hour and a half. The route is level as far as the Inner Ward; the keep stair, the wall
walks and the Postern Stair are steep.</p>
%s
%s
""" % (pic("guide_harbour.jpg", "The castle above Quorinhaven harbour at dusk"), stops)
    return page("A walk round the castle", body, nxt=(PAGES[1][0], PAGES[1][1]))


def keep():
    body = """
<p class="kicker">Stops 2 and 5</p>
<h1>Gatehouse and Great Keep</h1>
%s
<p>The West Gatehouse was built between 1290 and 1310, when the whole hill top was enclosed by the curtain
wall. Its two drum towers could cover the timber bridge with arrows, and an iron portcullis dropped in
the groove you can still see in the passage. The bridge could be lifted away in an hour.</p>
<h2>The Great Keep</h2>
%s
<p>Walter de Quorin began the keep in about 1232. Its walls are almost four metres thick at the base.
Stores and the well shaft were on the ground floor, the lord's hall on the first floor and the family's
chambers above. The four corner turrets came later; their slate cones were restored in 1872.</p>
<p>On the ground floor, look for the masons' marks: arrows, crosses and a little fish. Each mason cut his
own sign so that he could be paid for his stones.</p>
""" % (pic("guide_gatehouse.jpg", "The West Gatehouse and its bridge"), pic("guide_keep.jpg", "The Great Keep above the Inner Ward"))
    return page("Gatehouse and Great Keep", body, nxt=(PAGES[2][0], PAGES[2][1]))


def chapel():
    body = """
<p class="kicker">Stop 7</p>
<h1>St Ethernan's Chapel</h1>
%s
<p>In the winter of 1337 an army camped on the fields to the west and tried to starve the castle out.
Lady Margaret de Quorin held out for eleven weeks. The besiegers watched the gate, but not the sea: on
moonless nights boats from Quorinhaven slipped into the cove below the crag, and meal and herring were
carried up the Postern Stair.</p>
<p>When the army marched away, the garrison lowered a fresh salmon from the walls as a parting gift,
and the chapel was built in thanks. It was consecrated in 1352.</p>
<h2>The lamp and the bell</h2>
<p>St Ethernan was a hermit said to have guided lost boats to shore with his lamp. A lamp was kept in the
chapel window for the fishermen for four hundred years. The single bell was recast in 1731; it is rung
on the first Sunday of each month.</p>
<p>Look for the carved salmon on the capital of the doorway.</p>
""" % pic("guide_chapel.jpg", "St Ethernan's Chapel at evening")
    return page("St Ethernan's Chapel", body, nxt=(PAGES[3][0], PAGES[3][1]))


def garden():
    body = """
<p class="kicker">Stop 10</p>
<h1>The Walled Garden</h1>
%s
<p>Lady Isobel Raeburn laid out the garden on the sheltered south slope in the 1570s. Its walls of warm
red stone hold the sun and keep out the salt wind, so figs, pears and apricots ripen against them.</p>
<p>Her planting notebook lists more than ninety herbs and flowers. The four box-edged beds and the fountain
were restored between 1994 and 2001 from her notes.</p>
<h2>Best in June</h2>
<p>Find the striped roses she called Quorin Gillies on the south wall, the rue and rosemary by the
fountain and the old pear trained flat against the east wall.</p>
""" % pic("guide_garden.jpg", "The Walled Garden in June")
    return page("The Walled Garden", body, nxt=(PAGES[4][0], PAGES[4][1]))


def visit():
    body = """
<p class="kicker">Practical information</p>
<h1>Plan your visit</h1>
<table class="hours">
<tr><th>Season</th><th>Open</th></tr>
<tr><td>April to October, daily</td><td>10am to 5.30pm</td></tr>
<tr><td>November to March, weekends</td><td>10am to 4pm</td></tr>
<tr><td>Last entry</td><td>45 minutes before closing</td></tr>
</table>
<table class="hours">
<tr><th>Tickets</th><th>Price</th></tr>
<tr><td>Adult</td><td>&pound;9.50</td></tr>
<tr><td>Child (5 to 15)</td><td>&pound;5.00</td></tr>
<tr><td>Family (2 adults, 3 children)</td><td>&pound;25.00</td></tr>
<tr><td>Under 5s and Trust members</td><td>Free</td></tr>
</table>
<h2>Getting about</h2>
<p>A level path runs from the visitor centre to the Outer Ward. The keep stair, the wall walks and the
Postern Stair are steep and uneven. Wheelchairs can be borrowed free at the visitor centre.</p>
<h2>Contact</h2>
<p>Quorin Castle Trust, Castle Road, Quorinhaven<br>
Telephone: %s<br>
Group bookings: %s<br>
E-mail: %s<br>
Web: %s</p>
<div class="note">Drones may only be flown with written permission. The Postern Stair closes in wet or windy weather.</div>
""" % (SITE.PHONE, SITE.PHONE_BOOKINGS, SITE.EMAIL, SITE.WEB_SHORT)
    return page("Plan your visit", body)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "guide.css"), "wb") as f:
        f.write(STYLE.lstrip().encode("utf-8"))
    for name, fn in (("index.html", index), ("tour.html", tour), ("keep.html", keep), ("chapel.html", chapel),
                     ("garden.html", garden), ("visit.html", visit)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(fn().encode("utf-8"))


if __name__ == "__main__":
    main()
