"""Writes each shell script of the hosted workflows into a folder, for
shellcheck: workflow_scripts.py OUTDIR WORKFLOW...

A script is a step's `run:` (and the `run:` that vmactions/freebsd-vm runs in
its virtual machine). Its shell is the step's `shell:`, else the job's or the
workflow's `defaults.run.shell`, else the runner's default (bash; PowerShell
on Windows). Each file is named after the workflow, the job and the step, and
holds the script at the line it has in the workflow, after a shebang for its
shell, with each `${{ ... }}` expression replaced by a word. Prints one line
per script: the file, or why it is not shell.

Needs PyYAML (Debian's python3-yaml)."""
import os
import re
import sys

import yaml

SHELLS = {"bash": "bash", "sh": "sh"}
EXPRESSION = re.compile(r"\$\{\{.*?\}\}")


def mapping(node):
    """A mapping node's items by key; empty for anything else."""
    if not isinstance(node, yaml.MappingNode):
        return {}
    return {key.value: value for key, value in node.value}


def scalar(node, default=None):
    return node.value if isinstance(node, yaml.ScalarNode) else default


def default_shell(node):
    return scalar(mapping(mapping(mapping(node).get("defaults")).get("run")).get("shell"))


def scripts(path):
    """(name, shell, first line, text) for each script of one workflow."""
    with open(path, encoding="utf-8") as file:
        workflow = yaml.compose(file)
    workflow_shell = default_shell(workflow)
    for job_name, job in mapping(mapping(workflow).get("jobs")).items():
        job_items = mapping(job)
        runner = scalar(job_items.get("runs-on"), "")
        shell = default_shell(job) or workflow_shell
        if shell is None:
            shell = "pwsh" if "windows" in runner else "bash"
        steps = job_items.get("steps")
        for number, step in enumerate(steps.value if isinstance(steps, yaml.SequenceNode) else []):
            items = mapping(step)
            name = f"{job_name}-step{number + 1}"
            run = items.get("run")
            if run is not None:
                yield name, scalar(items.get("shell")) or shell, run
            uses = scalar(items.get("uses"), "")
            inputs = mapping(items.get("with"))
            if uses.startswith("vmactions/") and "run" in inputs:
                usesh = scalar(inputs.get("usesh"), "false") == "true"
                yield name + "-vm", "sh" if usesh else "csh", inputs["run"]


def main(outdir, paths):
    for path in paths:
        for name, shell, node in scripts(path):
            program = shell.split()[0]
            where = f"{path}:{node.start_mark.line + 1}"
            if program not in SHELLS:
                print(f"{where}: {name} runs in {program}, not a POSIX shell: not checked")
                continue
            # A block scalar (run: |) starts on the line after its indicator.
            first = node.start_mark.line + (2 if node.style in ("|", ">") else 1)
            text = EXPRESSION.sub("GITHUB_EXPRESSION", node.value)
            target = os.path.join(outdir, f"{os.path.basename(path)}-{name}.sh")
            with open(target, "w", encoding="utf-8") as out:
                out.write(f"#!/usr/bin/env {SHELLS[program]}\n")
                out.write("\n" * (first - 2))
                out.write(text)
            print(target)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: workflow_scripts.py OUTDIR WORKFLOW...")
    main(sys.argv[1], sys.argv[2:])
