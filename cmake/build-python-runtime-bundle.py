#!/usr/bin/env python3
"""Builds the bundled Python runtime and the source file that describes it.

The runtime is a virtual environment of the system's own Python (Debian's python3), made
with --system-site-packages so that Debian's modules (python3-pil, ...) are importable,
and with the interpreter copied rather than linked so that the folder can be moved. It is
left unpacked in <resources>/PythonRuntime/managed-python-<arch>/ and packed beside it as
managed-python-<arch>.tar.gz. The manifest that names the archive, its signature and the
public key are written into a C++ source file compiled into the core library.

Signing uses the openssl command with a P-256 key in PEM form: a release key from the
packaging environment, or (with --generate-key) a development key made once in the build
tree. No private key is ever written into the source tree.
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import platform
import shutil
import subprocess
import sys
import tarfile
import tempfile

# Every member of the archive gets this time stamp, so that unchanged contents give the
# same archive (2024-01-01T00:00:00Z; tar warns about stamps near 1970).
ARCHIVE_MTIME = 1704067200


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def make_venv(python, root):
    if os.path.exists(root):
        shutil.rmtree(root)
    os.makedirs(os.path.dirname(root), exist_ok=True)
    run([python, "-m", "venv", "--copies", "--system-site-packages", root])
    # One copy of the interpreter is enough; the other names link to it.
    bin_dir = os.path.join(root, "bin")
    main = os.path.join(bin_dir, "python3")
    for name in os.listdir(bin_dir):
        path = os.path.join(bin_dir, name)
        if name != "python3" and name.startswith("python") and not os.path.islink(path) \
                and os.path.getsize(path) == os.path.getsize(main):
            os.remove(path)
            os.symlink("python3", path)


def probe(interpreter):
    script = "import platform\ntry:\n import PIL\n print(platform.python_version(), PIL.__version__)\n" \
             "except ImportError:\n print(platform.python_version(), '')\n"
    output = run([interpreter, "-c", script], capture_output=True, text=True).stdout.split()
    return output[0], (output[1] if len(output) > 1 else "")


def os_version_id():
    for path in ("/etc/os-release", "/usr/lib/os-release"):
        try:
            with open(path, encoding="utf-8") as file:
                for line in file:
                    if line.startswith("VERSION_ID="):
                        return line.split("=", 1)[1].strip().strip('"').strip("'")
        except OSError:
            continue
    return "0"


def pack(source_dir, archive):
    def normalise(info):
        info.uid = info.gid = 0
        info.uname = info.gname = ""
        info.mtime = ARCHIVE_MTIME
        return info

    temporary = archive + ".partial"
    with open(temporary, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as zipped, \
            tarfile.open(fileobj=zipped, mode="w", format=tarfile.PAX_FORMAT) as tar:
        tar.add(source_dir, arcname=os.path.basename(source_dir), recursive=False, filter=normalise)
        for folder, folders, files in os.walk(source_dir):
            folders.sort()
            for name in sorted(folders + files):
                path = os.path.join(folder, name)
                arcname = os.path.relpath(path, os.path.dirname(source_dir))
                tar.add(path, arcname=arcname, recursive=False, filter=normalise)
            # Links to folders are members of their own, not walked into.
            folders[:] = [name for name in folders if not os.path.islink(os.path.join(folder, name))]
    os.replace(temporary, archive)


def sign(openssl, key, message):
    with tempfile.NamedTemporaryFile() as file:
        file.write(message)
        file.flush()
        signature = run([openssl, "dgst", "-sha256", "-sign", key, file.name], capture_output=True).stdout
    return base64.b64encode(signature).decode("ascii")


def public_key(openssl, key):
    der = run([openssl, "pkey", "-in", key, "-pubout", "-outform", "DER"], capture_output=True).stdout
    return base64.b64encode(der).decode("ascii")


def ensure_key(openssl, key, generate):
    if os.path.exists(key):
        return
    if not generate:
        sys.exit(f"build-python-runtime-bundle: signing key {key} does not exist")
    os.makedirs(os.path.dirname(key), exist_ok=True)
    previous = os.umask(0o077)
    try:
        run([openssl, "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", key],
            stdout=subprocess.DEVNULL)
    finally:
        os.umask(previous)


def raw_string(text):
    delimiter = "tolvin"
    assert f'){delimiter}"' not in text
    return f'R"{delimiter}({text}){delimiter}"'


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as file:
            if file.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--python", required=True)
    parser.add_argument("--openssl", required=True)
    parser.add_argument("--arch", required=True)
    parser.add_argument("--resources-dir", required=True)
    parser.add_argument("--signing-key", required=True)
    parser.add_argument("--generate-key", action="store_true")
    parser.add_argument("--output-cpp", required=True)
    arguments = parser.parse_args()

    name = f"managed-python-{arguments.arch}"
    bundle_dir = os.path.join(arguments.resources_dir, "PythonRuntime")
    venv_root = os.path.join(bundle_dir, name, "python")
    archive = os.path.join(bundle_dir, name + ".tar.gz")

    make_venv(arguments.python, venv_root)
    python_version, pillow_version = probe(os.path.join(venv_root, "bin", "python3"))
    if not pillow_version:
        sys.exit("build-python-runtime-bundle: the system Python has no PIL; install python3-pil (scripts/install-deps)")
    pack(venv_root, archive)
    with open(archive, "rb") as file:
        digest = hashlib.sha256(file.read()).digest()

    ensure_key(arguments.openssl, arguments.signing_key, arguments.generate_key)
    manifest = {
        "runtime_version": f"{python_version}+system-venv-pillow{pillow_version}",
        "archives": [{
            "arch": arguments.arch,
            "url": f"bundle://PythonRuntime/{name}.tar.gz",
            "sha256": digest.hex(),
            "size": os.path.getsize(archive),
            "min_macos": os_version_id(),
            "archive_signature": sign(arguments.openssl, arguments.signing_key, digest),
            "python_path": "python/bin/python3",
        }],
    }
    manifest_text = json.dumps(manifest, separators=(",", ":"), ensure_ascii=False)
    manifest_signature = sign(arguments.openssl, arguments.signing_key, manifest_text.encode("utf-8"))
    key = public_key(arguments.openssl, arguments.signing_key)

    constants = {
        "embeddedManifestText": manifest_text,
        "embeddedManifestSignatureBase64": manifest_signature,
        "manifestPublicKeyDERBase64": key,
        "buildTreeResourcesDirectory": arguments.resources_dir,
    }
    lines = ["// Written by cmake/build-python-runtime-bundle.py; do not edit.",
             '#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"', "", "namespace tolvin {", ""]
    for member, value in constants.items():
        lines.append(f"const std::string_view PythonRuntimeBuildConstants::{member} = {raw_string(value)};")
    lines += ["", "} // namespace tolvin", ""]
    write_if_changed(arguments.output_cpp, "\n".join(lines))


if __name__ == "__main__":
    main()
