#!/usr/bin/python3
# zor.exe's resources read back from the built file with icoutils' wrestool
# and icotool: the version in both languages, the manifest, and the icon in
# every size with the pixels of the page's drawing at that size.
#   windows_resources_test.py ZOR_EXE VERSION SCRIPTS_FOLDER
import importlib.machinery
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

EXE, VERSION, SCRIPTS = sys.argv[1:4]


def resource(kind):
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", EXE], check=True, capture_output=True).stdout


def version_node(data, pos):
    """One node of a VS_VERSIONINFO at `pos`: its key, value bytes and children."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, pos)
    end, at = pos + length, pos + 6
    while data[at : at + 2] != b"\0\0":
        at += 2
    key = data[pos + 6 : at].decode("utf-16-le")
    at = (at + 2 + 3) & ~3
    size = value_length * 2 if is_text else value_length
    value = data[at : at + size]
    at = (at + size + 3) & ~3
    children = []
    while at < end:
        child = version_node(data, at)
        children.append(child)
        at = (at + struct.unpack_from("<H", data, at)[0] + 3) & ~3
    return key, value, children


def version_strings(data):
    """The StringFileInfo values of a VS_VERSIONINFO, by language block."""
    _, _, children = version_node(data, 0)
    (string_info,) = [c for c in children if c[0] == "StringFileInfo"]
    return {
        block: {key: value.decode("utf-16-le").rstrip("\0") for key, value, _ in strings}
        for block, _, strings in string_info[2]
    }


class Resources(unittest.TestCase):
    def test_the_version_in_russian_and_english(self):
        data = resource(16)
        fixed = data.index(struct.pack("<I", 0xFEEF04BD))
        major, minor = VERSION.split(".")[:2]
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, fixed + 8)
        self.assertEqual((file_ms, file_ls), (int(major) << 16 | int(minor), 0))
        self.assertEqual((product_ms, product_ls), (file_ms, file_ls))
        blocks = version_strings(data)
        self.assertEqual(sorted(blocks), ["040904B0", "041904B0"])
        for language, description in (("040904B0", "square-wave"), ("041904B0", "прямоугольных")):
            values = blocks[language]
            for key, want in (("ProductName", "zor"), ("OriginalFilename", "zor.exe"), ("FileVersion", VERSION),
                              ("ProductVersion", VERSION)):
                self.assertEqual(values.get(key), want, f"{language} {key}")
            self.assertIn(description, values["FileDescription"])
            self.assertTrue(values["LegalCopyright"].startswith("© "), values["LegalCopyright"])

    def test_the_manifest(self):
        root = ET.fromstring(resource(24))
        ns = {"c": "urn:schemas-microsoft-com:compatibility.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "ws": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        systems = {e.get("Id") for e in root.findall(".//c:supportedOS", ns)}
        self.assertEqual(systems, {
            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
        })
        self.assertEqual(root.find(".//v3:requestedExecutionLevel", ns).get("level"), "asInvoker")
        self.assertEqual(root.find(".//ws:longPathAware", ns).text, "true")

    def test_the_icon_is_the_pages_drawing_in_every_size(self):
        loader = importlib.machinery.SourceFileLoader("windows_icon", os.path.join(SCRIPTS, "windows-icon"))
        icon_script = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
        loader.exec_module(icon_script)
        png_pixels = icon_script.png_pixels
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["wrestool", "-x", "--type=14", "-o", folder, EXE], check=True)
            (ico,) = [f for f in os.listdir(folder) if f.endswith(".ico")]
            subprocess.run(["icotool", "-x", "-o", folder, os.path.join(folder, ico)], check=True)
            sizes = sorted(int(f.rsplit("_", 1)[1].split("x")[0]) for f in os.listdir(folder) if f.endswith(".png"))
            self.assertEqual(sizes, [16, 20, 24, 32, 40, 48, 64, 256])
            page = os.path.join(folder, "page")
            os.mkdir(page)
            subprocess.run([sys.executable, os.path.join(SCRIPTS, "page-icons"), page, *map(str, sizes)], check=True)
            for name in (f for f in os.listdir(folder) if f.endswith(".png")):
                size = int(name.rsplit("_", 1)[1].split("x")[0])
                with open(os.path.join(folder, name), "rb") as got, open(f"{page}/zor-icon-{size}.png", "rb") as want:
                    self.assertEqual(png_pixels(got.read()), png_pixels(want.read()), f"{size} px")


unittest.main(argv=sys.argv[:1])
