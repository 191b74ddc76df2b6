import os

from ..utilities import LANGUAGES


class OSDBServer:
    def search_subtitles(self, title, tvshow, season, episode, first, second, third, year):
        return [
            {"movie": f"{title} {year}", "language_name": name, "link": f"{os.environ['ZEK_SEARCH_URL']}subtitles/{code}"}
            for name, _number, code in LANGUAGES
            if code in (first, second, third)
        ]
