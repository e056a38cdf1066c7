"""Map tiles for a site from OpenStreetMap data (and an aerial picture): read, drawn, stored."""
