"""The demo map tiles: a standard map and an aerial (hybrid) map of Quorin Castle's fictional coast."""
