LANGUAGES = [("Croatian", "4", "hr"), ("English", "2", "en"), ("German", "5", "de")]


def languageTranslate(language, from_column, to_column):
    return next((row[to_column] for row in LANGUAGES if row[from_column] == language), None)
