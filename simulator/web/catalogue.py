"""A few invented titles and people. Their pictures are drawn by tools/draw_pictures.py."""

from typing import NamedTuple


class Person(NamedTuple):
    name: str
    birthday: str
    place_of_birth: str
    deathday: str | None = None


PEOPLE = {
    1: Person("Mara Velden", "1981-03-14", "Port Ansel"),
    2: Person("Tomas Ekwall", "1954-11-02", "Norrby", "2023-05-30"),
    3: Person("Ines Carraway", "1993-07-21", "Saltmarsh"),
    4: Person("Jun Okabe-Reyes", "1987-01-09", "Three Bridges"),
    5: Person("Lidija Šarlić", "1972-09-27", "Donja Luka"),
    6: Person("Owen Brandreth", "1968-04-18", "Greyhaven"),
}

BIOGRAPHY = (
    "{name} grew up in {place_of_birth} and came to film by way of a travelling theatre, in which everybody "
    "had to do everything.\n\nAfter ten years on small stages, a part in a night-time radio play led to the first "
    "work for the camera. {name} has since preferred long shoots in remote places, and is said to keep a pebble "
    "from each of them."
)

# The members are named after the getters of the companion `Movie`; `art` names the pictures.
TITLES = {
    "tt9000001": {
        "title": "The Last Lighthouse", "year": 2019, "type": "movie", "database_id": 101, "art": "lighthouse",
        "plot": "When the coast guard orders the last manned lighthouse on the northern skerries to be switched "
                "off, its keeper and her estranged father spend one more winter proving that somebody out there "
                "still needs the light.",
        "actors": "Mara Velden, Tomas Ekwall, Ines Carraway, Jun Okabe-Reyes", "director": "Lidija Šarlić",
        "writer": "Owen Brandreth", "rating": "7.9", "glasova": "48,210", "genre": "Drama, Adventure",
        "country": "Croatia, Norway", "runtime": "114 min", "studio": "Skerry Pictures", "released": "18 Oct 2019",
        "rated": "PG", "metascore": "81", "trailer": "http://127.0.0.1:8003/trailers/lighthouse.mp4",
    },
    "tt9000002": {
        "title": "Salt Road", "year": 2022, "type": "series", "database_id": 202, "art": "salt",
        "plot": "A caravan of traders crosses a dried-out sea, and each week one of them is not who they claimed.",
        "actors": "Ines Carraway, Jun Okabe-Reyes, Mara Velden", "director": "N/A", "creator": "Owen Brandreth",
        "writer": "Owen Brandreth", "rating": "8.3", "glasova": "12,904", "genre": "Mystery", "country": "Spain",
        "runtime": "48 min", "released": "03 Feb 2022", "rated": "TV-14",
    },
    "tt9000003": {
        "title": "Night Ferry", "year": 2011, "type": "movie", "database_id": 103, "art": "ferry",
        "plot": "Six passengers board the last crossing of the year. The purser has sold five tickets.",
        "actors": "Tomas Ekwall, Mara Velden, Jun Okabe-Reyes, Ines Carraway",
        "director": "Owen Brandreth, Lidija Šarlić", "writer": "Lidija Šarlić", "rating": "7.1", "glasova": "9,377",
        "genre": "Thriller", "country": "Ireland", "runtime": "96 min", "studio": "Slipway Films",
        "released": "11 Nov 2011", "rated": "PG-13", "metascore": "68",
        "trailer": "http://127.0.0.1:8003/trailers/ferry.mp4",
    },
    "tt9000004": {
        "title": "The Last Lighthouse: Keepers", "year": 2020, "type": "short", "database_id": 104, "art": None,
        "plot": "How the film was made.", "actors": "N/A", "director": "N/A",
    },
}
