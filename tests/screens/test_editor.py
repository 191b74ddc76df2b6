import os
import stat
import sys

import pytest
from support import HDD, PEAKS_TELL, SANITIZED, USB, changed, descriptors_used_up, fill_disk, measured_in_child, write

CROATIAN = "Čuvar svjetionika živi sam na hridi, a školjke i ribe šalje brodom u grad.\nĐaci će doći ljeti.\n" * 5


def open_editor(files, path):
    return files.receiver.session.open(files.main.ZEKPreviewTextFile, str(path))


def save(files):
    files.press("exit", "ok")


def test_editing_and_saving_with_a_backup(files):
    path = write(HDD / "it's \udce9.txt", "one\r\ntwo\rthree")
    path.chmod(0o750)
    path.with_name(f"{path.name}.bak").symlink_to(write(USB / "unrelated"))
    files.settings.makeBackupFileOnEdit.value = True
    editor = open_editor(files, path)
    assert (editor.list, editor.getTitle()) == (["one\n", "two\n", "three\n"], "it's \ufffd.txt")

    files.press("yellow")
    files.receiver.type("first")
    files.press("down", "red", "green")
    assert files.receiver.screen.text == "two"
    files.receiver.type("dvaž")
    files.press("down", "blue")
    files.receiver.type("last")
    files.press("exit")
    assert files.message == ("Confirm Save", "Would you like to save it's \ufffd.txt?")
    files.press("exit")  # back to editing
    save(files)

    assert files.receiver.screen is None
    assert (path.read_bytes().decode(), path.stat().st_mode & 0o777) == ("first\ndvaž\nthree\nlast\n", 0o750)
    assert path.with_name(f"{path.name}.bak").read_bytes() == b"one\r\ntwo\rthree"
    assert (USB / "unrelated").read_text() == ""


def test_nothing_changes_without_a_change_and_a_yes(files):
    path = write(HDD / "a.txt", "one\r\n")
    files.settings.makeBackupFileOnEdit.value = True
    open_editor(files, path)
    files.press("ok", "ok", "ok", "exit", "yellow", "ok", "blue", "exit", "exit")
    assert files.receiver.screen is None
    open_editor(files, path)
    files.press("red", "exit", "right", "ok")
    assert (files.receiver.screen, path.read_bytes(), os.listdir(HDD)) == (None, b"one\r\n", ["a.txt"])


def test_a_save_clears_what_an_interrupted_save_and_backup_left(files):
    path = write(HDD / "a.txt", "one\n")
    for left in (".a.txt.zek-draft", ".a.txt.bak.zek-draft"):
        write(HDD / left, "x" * 1000)  # as a save cut off while it copied or wrote
    files.settings.makeBackupFileOnEdit.value = True
    open_editor(files, path)
    files.press("yellow")
    files.receiver.type("two")
    save(files)
    assert (path.read_text(), (HDD / "a.txt.bak").read_text()) == ("two\none\n", "one\n")
    assert sorted(os.listdir(HDD)) == ["a.txt", "a.txt.bak"]


@pytest.mark.parametrize("text, encoding", [
    (CROATIAN, "cp1250"), ("Příliš žluťoučký kůň\n", "cp1250"), (CROATIAN, "utf-16"), ("ø\n", "utf-8"), ("ø\n", "utf-8-sig"), ("ž" * 3_000_000 + "\n", "utf-8"),
], ids=["cp1250", "like latin-2", "utf-16", "too short to guess", "with a mark", "one long line"])
def test_a_text_is_read_in_its_encoding_and_saved_as_utf_8(files, text, encoding):
    path = write(HDD / "a.txt", text.encode(encoding))
    open_editor(files, path)
    files.press("yellow")
    files.receiver.type("new")
    save(files)
    assert path.read_bytes() == f"new\n{text}".encode()


def test_a_latin_text_with_a_control_is_read_whole(files):
    # 0x81 is a control in ISO-8859-1 and nothing at all in its Windows twin.
    content = ("Le coeur a ses raisons que la raison ne connaît point, déjà ôté.\n" * 20).encode("latin-1") + b"fin \x81\n"
    path = write(HDD / "a.txt", content)
    editor = open_editor(files, path)
    assert (len(editor.list), editor.list[-1]) == (21, "fin \x81\n")
    files.press("yellow")
    files.receiver.type("new")
    save(files)
    assert path.read_bytes() == b"new\n" + content.decode("latin-1").encode()


VISCII = b"plain line\n" * 1000 + b"Ti\xd1ng Vi\xaet l\xb5 ng\xf4n ng\xdb \n" * 50  # a guess with no codec


@pytest.mark.parametrize("make", [write, os.mkfifo, os.mkdir, lambda _path: None, lambda path: path.symlink_to("/dev/zero"),
                                  lambda path: write(path, VISCII)],
                         ids=["empty", "pipe", "folder", "missing", "device", "unknown encoding"])
def test_without_lines_no_key_does_anything(files, make):
    make(HDD / "a.txt")
    editor = open_editor(files, HDD / "a.txt")
    files.press("red", "ok", "green", "yellow", "blue")
    assert files.receiver.screen is editor and editor.list == []
    files.press("exit")
    assert files.receiver.screen is None


def test_deleting_every_line_saves_an_empty_file(files):
    path = write(HDD / "a.txt", "only")
    editor = open_editor(files, path)
    files.press("red", "green", "yellow", "blue")
    assert files.receiver.screen is editor and editor.list == []
    save(files)
    assert (files.receiver.screen, path.read_bytes()) == (None, b"")


def test_a_file_that_was_read_in_part_is_never_saved(files):
    content = "one\ntwo\nthr".encode("utf-16") + b"\x00\xd8a\x00" + "more\n".encode("utf-16-le")
    path = write(HDD / "a.txt", content)
    editor = open_editor(files, path)
    assert (editor.list, editor.samoFileName) == (["one\n", "two\n"], "")
    files.press("red")
    save(files)
    assert files.message == ("Error", "The file could not be read completely.")
    assert path.read_bytes() == content


@pytest.mark.skipif(sys.maxsize > 1 << 32, reason="a 64-bit build can hold such a file")
def test_a_text_larger_than_the_memory_can_hold_is_not_taken_in_part_for_the_whole(files):
    path = write(HDD / "a.txt", "\u00e9t\u00e9\n".encode("latin-1"))
    os.truncate(path, (4 << 30) + 4)  # its size cut to 32 bits would be 4
    editor = open_editor(files, path)
    assert (editor.list, editor.samoFileName) == ([], "")
    files.press("exit")
    assert (files.receiver.screen, path.stat().st_size) == (None, (4 << 30) + 4)


def test_a_binary_file_survives_a_look(files):
    content = bytes(range(256)) * 50
    open_editor(files, write(HDD / "a.bin", content))
    files.press("down", "ok", "exit", "exit")
    assert (HDD / "a.bin").read_bytes() == content


@pytest.mark.parametrize("backup, mishap, reason", [
    (False, fill_disk, "[Errno 28] No space left on device: '/media/usb/a.txt'"),
    (True, lambda: write(USB / "a.txt.bak", "older") and fill_disk(), "[Errno 28] No space left on device: '/media/usb/a.txt'"),
    (True, lambda: (USB / "a.txt").chmod(0o444), "[Errno 13] Permission denied: '/media/usb/a.txt'"),
], ids=["full disk", "no backup", "read-only"])
def test_a_failed_save_keeps_the_file_and_the_changes(files, backup, mishap, reason):
    path = write(USB / "a.txt", "one\ntwo\n")
    files.settings.makeBackupFileOnEdit.value = backup
    editor = open_editor(files, path)
    mishap()
    before = {each: each.read_bytes() for each in USB.iterdir()}
    files.press("red")
    save(files)
    assert files.message[0] == "Error" and reason in files.message[1]
    assert {each: each.read_bytes() for each in USB.iterdir()} == before

    files.press("ok")
    assert files.receiver.screen is editor and (files.message, editor.list) == (None, ["two\n"])
    for each in USB.iterdir():
        each.unlink() if each != path else each.chmod(0o644)
    save(files)
    assert (files.receiver.screen, path.read_text()) == (None, "two\n")


def test_a_change_by_another_program_is_not_saved_over_unseen(files):
    path = write(HDD / "a.txt", "one\ntwo\n")
    editor = open_editor(files, path)
    files.press("red")
    path.open("a").write("appended\n")
    save(files)
    assert files.message == ("Error", "The file has changed since it was opened.")
    assert path.read_bytes() == b"one\ntwo\nappended\n"

    files.press("ok")
    assert files.receiver.screen is editor and editor.list == ["two\n"]
    save(files)
    assert (files.receiver.screen, path.read_bytes()) == (None, b"two\n")


def test_a_file_removed_meanwhile_is_written_again(files, console):
    path = write(HDD / "a.txt", "one\ntwo\n")
    files.settings.makeBackupFileOnEdit.value = True
    open_editor(files, path)
    files.press("red")
    path.unlink()
    save(files)
    assert (files.receiver.screen, files.message, os.listdir(HDD), path.read_bytes()) == (None, None, ["a.txt"], b"two\n")
    assert "backUp" not in console.text


@pytest.mark.parametrize("encoding", ["utf-8", "cp1250"])
def test_what_another_program_appends_while_the_editor_reads_is_left_unread(files, monkeypatch, encoding):
    import io
    text = "čaša vode\n" * 100_000
    path = write(HDD / "a.txt", text.encode(encoding))
    reader = io.TextIOWrapper

    def growing(*arguments, **keywords):  # another program writes while the editor reads
        with path.open("ab") as file:
            file.write(b"grown\n" * 1_000_000)
        return reader(*arguments, **keywords)
    monkeypatch.setattr(io, "TextIOWrapper", growing)
    editor = open_editor(files, path)
    monkeypatch.undo()
    assert editor.list == text.splitlines(keepends=True)
    files.press("red")
    save(files)
    assert files.message == ("Error", "The file has changed since it was opened.")


@pytest.mark.parametrize("name, folder_mode", [("a" * 252, 0o755), ("a.txt", 0o555)], ids=["long name", "closed folder"])
def test_a_backup_that_cannot_be_made_is_only_logged(files, console, name, folder_mode):
    folder = HDD / "folder"
    path = write(folder / name, "one\ntwo\n")
    folder.chmod(folder_mode)
    files.settings.makeBackupFileOnEdit.value = True
    open_editor(files, path)
    files.press("red")
    save(files)
    assert (files.receiver.screen, files.message, os.listdir(folder), path.read_bytes()) == (None, None, [name], b"two\n")
    assert "FileManager-ZEK --main--ZEKPreviewTextFile--backUp: " in console.text


@pytest.mark.parametrize("make, untouched, refusal", [
    (lambda bak: bak.symlink_to(write(USB / "unrelated", "keep")), lambda _bak: (USB / "unrelated").read_text() == "keep",
     "[Errno 40] Too many levels of symbolic links"),
    (os.mkfifo, lambda bak: stat.S_ISFIFO(bak.lstat().st_mode), "[Errno 22] Invalid argument"),
    (os.mkdir, lambda bak: os.listdir(bak) == [], "[Errno 21] Is a directory"),
], ids=["link", "fifo", "folder"])
def test_a_backup_never_writes_through_what_it_cannot_replace(files, console, make, untouched, refusal):
    folder = HDD / "folder"
    path = write(folder / "a.txt", "one\ntwo\n")
    make(folder / "a.txt.bak")
    folder.chmod(0o555)
    files.settings.makeBackupFileOnEdit.value = True
    open_editor(files, path)
    files.press("red")
    save(files)
    assert (files.receiver.screen, path.read_bytes(), untouched(folder / "a.txt.bak")) == (None, b"two\n", True)
    assert f"--backUp: {refusal}: '{path}.bak'" in console.text


def test_a_save_without_descriptors_is_told_and_its_backup_logged(files, console):
    folder = HDD / "folder"
    path = write(folder / "a.txt", "one\ntwo\n")
    folder.chmod(0o555)  # the backup is then copied by the tool
    files.settings.makeBackupFileOnEdit.value = True
    if SANITIZED:
        with changed("/usr/bin/cp", None):
            open_editor(files, path)
            files.press("red")
            save(files)
        path.write_text("one\ntwo\n")
    editor = open_editor(files, path)
    files.press("red")
    with descriptors_used_up():
        save(files)
    assert files.message == ("Error", f"[Errno 24] Too many open files: '{path}'")
    assert "--backUp: [Errno 24] Too many open files\n" in console.text
    assert (files.receiver.screen, path.read_text(), os.listdir(folder)) == (editor, "one\ntwo\n", ["a.txt"])


def test_a_failed_edit_is_reported(files, console):
    editor = open_editor(files, write(HDD / "a.txt", "one\n"))
    files.press("ok")
    editor.list.clear()
    files.receiver.type("new")
    assert files.message == ("Error", "list assignment index out of range")
    assert "FileManager-ZEK --main--ZEKPreviewTextFile--editLineReturn: list assignment" in console.text


QUESTION = "This file is to big: {}. Are you sure? Your box may be blocked for a while"


@pytest.mark.parametrize("content, how, shown", [
    (b"a\n" * ((10 << 20) - 1), "open_as_text", "20.0 MiB"), (b"a\n" * ((10 << 20) - 1), "ok", "20.0 MiB"),
    (b"a\r" * (5 << 20), "ok", "10.0 MiB"), (("\u00e9" * 99 + "\n").encode("latin-1") * (400 << 10), "ok", "39.1 MiB"),
    (("\U0001f600" + "x" * (40 << 20)).encode(), "ok", "40.0 MiB"),
], ids=["short lines as text", "short lines", "short lines of a Mac", "Latin-1", "one long line"])
def test_a_text_that_would_take_too_much_memory_is_opened_only_after_a_question(files, content, how, shown):
    write(HDD / "a.txt", content)
    files.open("a.txt")
    files.choose("open_as_text") if how == "open_as_text" else files.press("ok")
    assert files.message == ("Confirm", QUESTION.format(shown))


@pytest.mark.skipif(not PEAKS_TELL, reason="the sanitizer or emulator counts too")
@pytest.mark.parametrize("line, count", [
    (b"a\n", 3_800_000), ("\u00e9\n".encode("latin-1"), 2_300_000), (("\U0001f600" + "x" * 29_000_000).encode(), 1)],
    ids=["short lines", "short lines of Latin-1", "one long line"])
def test_a_text_that_opens_without_a_question_takes_at_most_256_mib(receiver, line, count):
    """The texts that cost the most for their size, each about as large as opens without a question."""
    write(HDD / "a.txt", line * count)
    rise, listed, _ = measured_in_child("""
receiver.session.open(main.ZEKmain)
receiver.press("down", "ok")
result = len(receiver.screen.list)""")
    print(f"{rise / 1024:.1f} MiB")
    assert listed == count and rise <= 256 << 10
