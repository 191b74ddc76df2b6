"""What the web services answer. Each function takes the request and its path's groups."""

import html
import json
import os
import re
from pathlib import Path

from .catalogue import BIOGRAPHY, PEOPLE, TITLES

PICTURES = Path(__file__).parent / "pictures"
WORDS = {"good": "dobra", "evening": "večer", "film": "film", "light": "svjetlo", "and": "i", "sea": "more"}


def _series(database_id):
    return next(title for title in TITLES.values() if title["database_id"] == int(database_id))


def title_search(request):
    wanted = json.loads(request.body)["variables"]["q"].strip().lower()
    entities = [
        {"id": key, "titleText": {"text": title["title"]}, "releaseYear": {"year": title["year"]}}
        for key, title in TITLES.items()
        if wanted in title["title"].lower()
    ]
    return {"data": {"mainSearch": {"edges": [{"node": {"entity": entity}} for entity in entities]}}}


def title_record(_request, key):
    art = TITLES[key]["art"]
    poster = f"{os.environ['ZEK_IMAGE_URL']}/t/p/original/{art}-poster.jpg" if art else "N/A"
    return TITLES[key] | {"response": True, "poster": poster}


def movie(_request, key):
    return {"id": TITLES[key]["database_id"], "backdrop_path": f"/{TITLES[key]['art']}-backdrop.jpg"}


def find(_request, key):
    return {"tv_results": [{"id": TITLES[key]["database_id"]}]}


def series(_request, key):
    return {"created_by": [{"name": _series(key)["creator"]}]}


def series_images(_request, key):
    return {"backdrops": [{"file_path": f"/{_series(key)['art']}-backdrop.jpg"}]}


def person_search(request):
    name = request.query["query"].strip()
    return {"results": [{"id": key, "profile_path": f"/person{key}.jpg"} for key in PEOPLE if PEOPLE[key].name == name]}


def person(_request, key):
    facts = PEOPLE[int(key)]._asdict()
    return facts | {"biography": BIOGRAPHY.format(**facts), "profile_path": f"/person{key}.jpg",
                    "ziza_id": f"nm800000{key}", "homepage": None}


def credits(_request, key):
    def films(*roles):
        return [{"title": title["title"]} for title in TITLES.values()
                if any(PEOPLE[int(key)].name in title.get(role, "") for role in roles)]

    return {"cast": films("actors"), "crew": films("director", "writer")}


def person_images(_request, key):
    return {"profiles": [{"file_path": f"/person{key}.jpg"}, {"file_path": f"/person{key}-stage.jpg"}]}


def picture(_request, name):
    return (PICTURES / name).read_bytes()


def subtitle(_request, language):
    return f"1\n00:00:01,000 --> 00:00:04,000\n[{language}] Keep the light burning.\n".encode()


def translation(request):
    text = re.sub(r"\w+", lambda word: WORDS.get(word[0].lower(), word[0]), request.query["q"])
    return f'<html><body><div class="result-container">{html.escape(text)}</div></body></html>'


ROUTES = {
    r"/": title_search,
    r"/title/(\w+)": title_record,
    r"/3/movie/(\w+)(?:/videos)?": movie,
    r"/3/find/(\w+)": find,
    r"/3/tv/(\d+)": series,
    r"/3/tv/(\d+)/images": series_images,
    r"/3/search/person": person_search,
    r"/3/person/(\d+)": person,
    r"/3/person/(\d+)/movie_credits": credits,
    r"/3/person/(\d+)/images": person_images,
    r"/t/p/\w+/([\w-]+\.jpg)": picture,
    r"/subtitles/(\w+)": subtitle,
    r"/m": translation,
}
