#!/usr/bin/python3
# The download for Windows as its user unpacks it: its files by name in a
# folder of their own, the texts as Notepad reads them (CRLF line ends, a
# byte order mark before UTF-8 Cyrillic, the rest plain ASCII), the licence
# the same as the Debian package's and no reserved example address, and the
# zor.exe inside stripped and running.
#   windows_download_test.py ZIP VERSION SOURCE_DIR EMULATOR...
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

ZIP, VERSION, SOURCE = sys.argv[1:4]
EMULATOR = sys.argv[4:]
FOLDER = f"zor-{VERSION}-win64/"
BOM = b"\xef\xbb\xbf"


def member(name):
    with zipfile.ZipFile(ZIP) as z:
        return z.read(FOLDER + name)


class Download(unittest.TestCase):
    def test_its_files(self):
        with zipfile.ZipFile(ZIP) as z:
            self.assertEqual(
                sorted(z.namelist()),
                [FOLDER + n for n in ("LICENSE.txt", "README.txt", "THIRD-PARTY.txt", "zor.exe")],
            )

    def test_the_texts_read_in_notepad(self):
        for name, cyrillic in (("README.txt", True), ("LICENSE.txt", True), ("THIRD-PARTY.txt", False)):
            with self.subTest(name):
                data = member(name)
                self.assertEqual(data.startswith(BOM), cyrillic)
                text = data[len(BOM) :] if cyrillic else data
                text.decode("utf-8" if cyrillic else "ascii")
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a line end without CR")
                self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a CR without LF")
                self.assertTrue(text.endswith(b"\r\n"))
                # No address on a domain reserved for examples.
                self.assertIsNone(re.search(rb"[\w.-]\.(example|test|invalid)\b|\bexample\.(com|net|org)\b", text))

    def test_the_readme_is_russian_then_english_for_this_version(self):
        text = member("README.txt")[len(BOM) :].decode("utf-8")
        first = text.split("\r\n")[0]
        self.assertEqual(first, f"zor {VERSION} для Windows")
        self.assertEqual(text.split("\r\n")[1], "=" * len(first))
        self.assertLess(text.index("Как запустить"), text.index("Starting it"))
        self.assertNotIn("@VERSION@", text)

    def test_the_licence_is_the_packages(self):
        with open(f"{SOURCE}/packaging/copyright", encoding="utf-8") as f:
            copyright = f.read()
        body = copyright.split("License: free-distribution\n", 1)[1]
        sentence = " ".join(line.strip() for line in body.splitlines() if line.startswith(" "))
        licence = " ".join(member("LICENSE.txt")[len(BOM) :].decode("utf-8").split())
        self.assertIn(sentence, licence)
        notices = member("THIRD-PARTY.txt").decode("ascii")
        for library in ("mingw-w64 runtime", "winpthreads", "GCC RUNTIME LIBRARY EXCEPTION", "libstdc++"):
            self.assertIn(library, notices)

    def test_its_program_is_stripped_and_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            with zipfile.ZipFile(ZIP) as z:
                z.extract(FOLDER + "zor.exe", folder)
            exe = f"{folder}/{FOLDER}zor.exe"
            sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", exe], check=True,
                                      capture_output=True, text=True).stdout
            self.assertNotIn(".debug_info", sections)
            run = subprocess.run([*EMULATOR, exe, "--version"], stdin=subprocess.DEVNULL, capture_output=True)
            self.assertEqual((run.returncode, run.stdout), (0, f"zor {VERSION}\n".encode()))


unittest.main(argv=sys.argv[:1])
