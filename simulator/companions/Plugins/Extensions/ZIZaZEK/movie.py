import json
import os
import urllib.parse
import urllib.request

TMDbID = None  # the movie database's id of the series fetched last, where the site knows it


def fetch(path):
    with urllib.request.urlopen(os.environ["ZEK_SEARCH_URL"] + urllib.parse.quote(path), timeout=10) as answer:
        return json.load(answer)


class Movie:
    """Has a getter for each member of the site's record; that of a missing one raises."""

    def __init__(self, id):
        global TMDbID
        self.record = fetch(f"title/{id}")
        TMDbID = self.record.get("tmdb")

    def __getattr__(self, name):
        return lambda: self.record[name]
