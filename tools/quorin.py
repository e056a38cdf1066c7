"""Facts about the (fictional) site, shared by every generator so art, text, plan and pages agree."""

NAME = "Quorin Castle"
TAGLINE = "A Visitor's Guide"

# On the hill above the (fictional) harbour village of Quorinhaven, on a quiet stretch of the
# north-east coast. Seven significant digits: the app reads them as single-precision numbers.
LATITUDE = "56.79812"
LONGITUDE = "-2.344650"

WEB = "https://www.quorin-castle.example.org/"
WEB_SHORT = "www.quorin-castle.example.org"
PHONE = "+44 1632 960 123"
PHONE_BOOKINGS = "+44 1632 960 457"
EMAIL = "visits@quorin-castle.example.org"

# Gallery photographs, in gallery order: (file name, caption).
PHOTOS = [
    ("quorin_hill.jpg", "Quorin Castle from the harbour road"),
    ("quorin_gatehouse.jpg", "The West Gatehouse and its bridge"),
    ("quorin_keep.jpg", "The Great Keep above the Inner Ward"),
    ("quorin_garden.jpg", "The Walled Garden in June"),
    ("quorin_chapel.jpg", "St Ethernan's Chapel at evening"),
    ("quorin_harbour.jpg", "Quorinhaven harbour at dusk"),
]

# Numbered places of the site plan and the guided walk; (number, name).
PLACES = [
    (1, "Visitor Centre & Ticket Office"),
    (2, "West Gatehouse"),
    (3, "Outer Ward"),
    (4, "Great Hall"),
    (5, "Great Keep"),
    (6, "Well House"),
    (7, "St Ethernan's Chapel"),
    (8, "Kitchen Range"),
    (9, "Sea Tower & Harbour View"),
    (10, "Walled Garden"),
    (11, "Orchard & Picnic Lawn"),
    (12, "Postern Stair"),
]
