// Runs a WASI program (wasm32-wasi) under Node.js's WASI, for wasi_run.sh.
// Usage: node wasi_run.mjs [-0 NAME] PROGRAM.wasm [ARG...]
// The program gets the arguments (NAME, else PROGRAM, as argv[0]), no
// environment, this process's standard streams, and a temporary folder of
// its own as /tmp. Its exit status is this process's; where a write of its
// hit a broken pipe, the status is 141 and wasi_run.sh ends by SIGPIPE, as a
// native program would.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { WASI } from "node:wasi";

const args = process.argv.slice(2);
let name = null;
if (args[0] === "-0") {
    name = args[1];
    args.splice(0, 2);
}
const program = args[0];

// Node puts /dev/null, opened for reading and writing, where it was started
// without a standard output; a native program would see writes fail there.
// A descriptor open for reading only makes them fail.
function stdout_descriptor() {
    try {
        const flags = fs.readFileSync("/proc/self/fdinfo/1", "utf8").match(/^flags:\s*([0-7]+)/m);
        const out = fs.fstatSync(1);
        const null_device = fs.statSync("/dev/null");
        const read_write = flags !== null && (parseInt(flags[1], 8) & 3) === 2;
        if (read_write && out.dev === null_device.dev && out.ino === null_device.ino)
            return fs.openSync("/dev/null", "r");
    } catch {
        // No /proc (not Linux): standard output is taken as it is.
    }
    return 1;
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

// fd_write's result is WASI's EPIPE (64) where the reader has gone.
const imports = wasi.getImportObject();
const preview1 = imports.wasi_snapshot_preview1;
const fd_write = preview1.fd_write;
let broken_pipe = false;
preview1.fd_write = (...call) => {
    const result = fd_write(...call);
    if (result === 64)
        broken_pipe = true;
    return result;
};

let status;
try {
    const module = await WebAssembly.compile(fs.readFileSync(program));
    status = wasi.start(await WebAssembly.instantiate(module, imports));
} finally {
    fs.rmSync(temporary, { recursive: true, force: true });
}
process.exitCode = broken_pipe ? 141 : status & 0xff;
