"""Small, real files of each type that the file manager knows."""

import io
import math
import shutil
import struct
import subprocess
import tarfile
import tempfile
import wave
import zipfile
import zlib
from pathlib import Path

PICTURES = Path(__file__).parent / "web" / "pictures"
LONG_NAME = "20261224 2015 - Harbour One - The Last Lighthouse, with the director's commentary.ts"


def write_tone(path):
    with wave.open(str(path), "wb") as sound:
        sound.setparams((1, 2, 8000, 0, "NONE", ""))
        sound.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(n / 3))) for n in range(4000)))


def _rar(name, content, flags=0):
    """One file, stored without compression. The flags of its header may say that it is encrypted
    (4), or that it goes on in the next volume (2)."""

    def block(kind, flags, body=b""):
        rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
        return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest

    header = struct.pack("<IIBIIBBHI", len(content), len(content), 3, zlib.crc32(content), 0x5B210000, 20, 0x30,
                         len(name), 0o100644)
    return (b"Rar!\x1a\x07\x00" + block(0x73, 0, bytes(6)) + block(0x74, 0x8000 | flags, header + name.encode()) + content
            + block(0x7B, 0x4000))


def write_archive(path, name="packed.txt", content=b"Unpacked.\n", password=None, goes_on=False):
    """An archive of one file, in the format that its extension names. A zip, 7z or RAR archive may
    have a password, and a RAR archive may be the first volume of several (`goes_on`)."""
    kind = path.suffix.lower()
    if kind == ".zip" and password is None:
        with zipfile.ZipFile(path, "w") as archive:
            archive.writestr(name, content)
    elif kind == ".rar":
        path.write_bytes(_rar(name, content, (4 if password else 0) | (2 if goes_on else 0)))
    elif kind in (".7z", ".zip"):
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, name).write_bytes(content)
            options = [f"-t{kind[1:]}"] + ([f"-p{password}"] if password else [])
            subprocess.run(["7za", "a", *options, "made", name], cwd=folder, check=True, capture_output=True)
            shutil.copy(Path(folder, f"made{kind}"), path)
    else:
        with open(path, "wb") as file, tarfile.open("", "w:gz", file) as archive:
            entry = tarfile.TarInfo(name)
            entry.size = len(content)
            archive.addfile(entry, io.BytesIO(content))


def fill(disk):
    root = Path(disk)
    for folder in ("archives", "movie", "music", "pictures"):
        (root / folder).mkdir()
    for name in ("backup.zip", "backup.tar.gz", "backup.7z", "backup.rar"):
        write_archive(root / "archives" / name)
    for name in (LONG_NAME, "Night Ferry.mkv"):
        (root / "movie" / name).write_bytes(bytes(188 * 500))
    write_tone(root / "music" / "tone.wav")
    for name in ("lighthouse-backdrop.jpg", "lighthouse-poster.jpg", "ferry-poster.jpg"):
        shutil.copyfile(PICTURES / name, root / "pictures" / name)
    (root / "hello.sh").write_text('echo "Hello from $(uname -n)."\n')
    (root / "hello.py").write_text('print("Hello from Python.")\n')
    (root / "notes.txt").write_text("Record the lighthouse film.\nČokolada, mlijeko, kruh.\nFree some space.\n")
    (root / "weather_1.0_all.ipk").write_bytes(b"!<arch>\n")


def add_remote():
    settings = Path("/home/root/.config/rclone/rclone.conf")
    settings.parent.mkdir(parents=True)
    settings.write_text("[Family cloud]\ntype = webdav\nurl = https://cloud.example.com/\nvendor = other\n")
