from .movie import fetch


def _get_ziza_trailer(title_id):
    return fetch(f"title/{title_id}").get("trailer", "")
