// Runs a WASI program (wasm32-wasi) under Node.js's WASI, for wasi_run.sh.
// Usage: node wasi_run.mjs [--sigpipe-ignored] [--sigxfsz-ignored]
//            [--stdout-closed] [-0 NAME] PROGRAM.wasm [ARG...]
// The program gets the arguments (NAME, else PROGRAM, as argv[0]), no
// environment, this process's standard streams, and a temporary folder of
// its own as /tmp. Its exit status is this process's; where a write of its
// hit a broken pipe, the status is 141 and wasi_run.sh ends by SIGPIPE, as a
// native program would, unless --sigpipe-ignored says that SIGPIPE was
// ignored when wasi_run.sh started (a native program's failed write then
// gives its own status); the same for the file size limit, 153 and SIGXFSZ
// (--sigxfsz-ignored). --stdout-closed says that standard output was closed
// when wasi_run.sh started.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { WASI } from "node:wasi";

const args = process.argv.slice(2);
// option(NAME): whether NAME comes next, which it then takes.
function option(name) {
    const given = args[0] === name;
    if (given)
        args.shift();
    return given;
}
const sigpipe_ignored = option("--sigpipe-ignored");
const sigxfsz_ignored = option("--sigxfsz-ignored");
const stdout_closed = option("--stdout-closed");
let name = null;
if (args[0] === "-0") {
    name = args[1];
    args.splice(0, 2);
}
const program = args[0];

// Node puts /dev/null where it was started without a standard output; a
// native program would see writes fail there. A descriptor open for reading
// only makes them fail. A /dev/null that the caller gave, open for writing,
// takes the writes, as it would natively.
function stdout_descriptor() {
    return stdout_closed ? fs.openSync("/dev/null", "r") : 1;
}

const temporary = fs.mkdtempSync(path.join(os.tmpdir(), "wasi-"));
const wasi = new WASI({
    version: "preview1",
    args: [name ?? program, ...args.slice(1)],
    env: {},
    preopens: { "/tmp": temporary },
    stdin: 0,
    stdout: stdout_descriptor(),
    stderr: 2,
    returnOnExit: true,
});

// fd_write's result is WASI's EPIPE (64) where the reader has gone, and
// EFBIG (22) past the file size limit; each is where a native program
// would have been ended by a signal, whose status the shell shows as
// 128 + its number.
// Node 18 (Debian 12's) has no getImportObject: the import object is then
// made of wasiImport, which every version has.
const imports = typeof wasi.getImportObject === "function"
    ? wasi.getImportObject()
    : { wasi_snapshot_preview1: wasi.wasiImport };
const preview1 = imports.wasi_snapshot_preview1;
const fd_write = preview1.fd_write;
let signal_status = null;
preview1.fd_write = (...call) => {
    const result = fd_write(...call);
    if (result === 64 && !sigpipe_ignored)
        signal_status ??= 128 + 13;
    if (result === 22 && !sigxfsz_ignored)
        signal_status ??= 128 + 25;
    return result;
};

let status;
try {
    const module = await WebAssembly.compile(fs.readFileSync(program));
    status = wasi.start(await WebAssembly.instantiate(module, imports));
} finally {
    fs.rmSync(temporary, { recursive: true, force: true });
}
process.exitCode = signal_status ?? status & 0xff;
