#!/usr/bin/python3
"""Checks what `cmake --install` puts into a prefix and the Debian package built from it.

usage: check.py install|deb BUILD_DIR APP_ID EXECUTABLE PACKAGE VERSION
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*command, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, cwd=cwd, timeout=300)
    check(result.returncode == 0, f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def expected_files(app_id, executable, package):
    """Every file under the prefix, relative to it."""
    files = {
        f"bin/{executable}",
        f"share/applications/{app_id}.desktop",
        f"share/metainfo/{app_id}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{app_id}.svg",
        f"share/doc/{package}/copyright",
        f"share/doc/{package}/changelog.gz",
        f"share/doc/{package}/OFL-Inter.txt",
        f"share/doc/{package}/NOTICE-eff-large-wordlist.txt",
    }
    files.update(f"share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in ICON_SIZES)
    return files


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                entry[key] = value
    return entry


def png_size(path):
    with open(path, "rb") as image:
        head = image.read(26)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    width, height = struct.unpack(">II", head[16:24])
    colour_type = head[25]
    check(colour_type == 6, f"{path} has no alpha channel (colour type {colour_type})")
    return width, height


def check_install(build, app_id, executable, package, version):
    with tempfile.TemporaryDirectory(prefix="kelvo-install-") as root:
        prefix = os.path.join(root, "usr")
        run("cmake", "--install", build, "--prefix", prefix)
        found = {os.path.relpath(os.path.join(folder, name), prefix)
                 for folder, _, names in os.walk(prefix) for name in names}
        wanted = expected_files(app_id, executable, package)
        check(found == wanted, f"installed files differ: missing {sorted(wanted - found)}, extra {sorted(found - wanted)}")
        check(os.access(os.path.join(prefix, "bin", executable), os.X_OK), "the executable cannot be run")

        desktop = os.path.join(prefix, "share", "applications", f"{app_id}.desktop")
        result = run("desktop-file-validate", desktop)
        check("error:" not in result.stdout, f"desktop-file-validate: {result.stdout}")
        entry = desktop_entry(desktop)
        for key, value in (("Exec", executable), ("Icon", app_id), ("StartupWMClass", app_id),
                           ("Name", "Ruvo Passwords"), ("Type", "Application"), ("Terminal", "false")):
            check(entry.get(key) == value, f"desktop file: {key}={entry.get(key)!r}, expected {value!r}")

        metainfo = os.path.join(prefix, "share", "metainfo", f"{app_id}.metainfo.xml")
        run("appstreamcli", "validate", "--no-net", metainfo)
        component = ElementTree.parse(metainfo).getroot()
        facts = {"id": component.findtext("id"), "name": component.findtext("name"),
                 "launchable": component.findtext("launchable"), "binary": component.findtext("provides/binary"),
                 "release": component.find("releases/release").get("version")}
        check(facts == {"id": app_id, "name": "Ruvo Passwords", "launchable": f"{app_id}.desktop",
                        "binary": executable, "release": version}, f"metainfo: {facts}")

        icons = os.path.join(prefix, "share", "icons", "hicolor")
        for size in ICON_SIZES:
            got = png_size(os.path.join(icons, f"{size}x{size}", "apps", f"{app_id}.png"))
            check(got == (size, size), f"the {size}px icon is {got}")
        svg = ElementTree.parse(os.path.join(icons, "scalable", "apps", f"{app_id}.svg")).getroot()
        check(svg.tag == "{http://www.w3.org/2000/svg}svg", f"the scalable icon is a {svg.tag}")

        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        doc = os.path.join(prefix, "share", "doc", package)
        for installed, original in (("OFL-Inter.txt", "assets/fonts/OFL-Inter.txt"),
                                    ("NOTICE-eff-large-wordlist.txt", "frontend/generators/NOTICE")):
            with open(os.path.join(doc, installed), "rb") as a, open(os.path.join(source, original), "rb") as b:
                check(a.read() == b.read(), f"{installed} differs from {original}")


def check_deb(build, app_id, executable, package, version):
    with tempfile.TemporaryDirectory(prefix="kelvo-deb-") as out:
        run("cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake"), cwd=build)
        architecture = run("dpkg", "--print-architecture").stdout.strip()
        deb = os.path.join(out, f"{package}_{version}_{architecture}.deb")
        check(os.path.exists(deb), f"no {os.path.basename(deb)} in {os.listdir(out)}")

        fields = {name: run("dpkg-deb", "-f", deb, name).stdout.strip()
                  for name in ("Package", "Version", "Architecture", "Maintainer", "Section", "Depends", "Description")}
        for name, value in (("Package", package), ("Version", version), ("Architecture", architecture)):
            check(fields[name] == value, f"{name}: {fields[name]!r}, expected {value!r}")
        check(fields["Maintainer"] and fields["Section"] and fields["Description"], f"control fields: {fields}")
        depends = [item.split()[0] for item in fields["Depends"].split(", ")]
        for library in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0", "libbrotli1"):
            check(library in depends, f"Depends lacks {library}: {fields['Depends']}")
        check(not [name for name in depends if name.endswith("-dev")], f"Depends names a -dev package: {depends}")

        listing = run("dpkg-deb", "--contents", deb).stdout.splitlines()
        files = {line.split()[-1].removeprefix("./usr/") for line in listing if not line.startswith("d")}
        wanted = expected_files(app_id, executable, package)
        check(files == wanted, f"package files differ: missing {sorted(wanted - files)}, extra {sorted(files - wanted)}")
        owners = {tuple(line.split()[1].split("/")) for line in listing}
        check(owners == {("root", "root")}, f"file owners {owners}")

        with tempfile.TemporaryDirectory(prefix="kelvo-deb-tree-") as tree:
            run("dpkg-deb", "-x", deb, tree)
            binary = os.path.join(tree, "usr", "bin", executable)
            check(".symtab" not in run("readelf", "-S", binary).stdout, "the packaged executable is not stripped")

        if shutil.which("lintian"):
            result = subprocess.run(["lintian", deb], capture_output=True, text=True, timeout=300)
            errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
            check(not errors, "lintian reports errors:\n" + "\n".join(errors))
        else:
            raise Failure("lintian is not installed (scripts/setup installs it)")


def main():
    mode, build, app_id, executable, package, version = sys.argv[1:7]
    try:
        {"install": check_install, "deb": check_deb}[mode](build, app_id, executable, package, version)
    except Failure as failure:
        print(f"FAIL {mode}: {failure}")
        return 1
    print(f"ok {mode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
