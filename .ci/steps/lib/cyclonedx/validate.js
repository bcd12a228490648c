// Validates each CycloneDX JSON document named on the command line against
// the strict JSON schema of the CycloneDX version it declares, with
// CycloneDX's own library (the schemas ship with it, so nothing is
// fetched), and exits 1 on any error.
"use strict";
const fs = require("fs");
const { Validation } = require("@cyclonedx/cyclonedx-library");

async function main(files) {
    if (files.length === 0) {
        console.log("no document given");
        process.exit(1);
    }
    let failed = 0;
    for (const file of files) {
        const text = fs.readFileSync(file, "utf8");
        const version = JSON.parse(text).specVersion;
        const errors = await new Validation.JsonStrictValidator(version).validate(text);
        if (errors === null || errors === undefined) {
            console.log(`${file}: valid CycloneDX ${version}, strict schema`);
        } else {
            failed += 1;
            console.log(`${file}: not valid CycloneDX ${version}:`);
            console.log(JSON.stringify(errors, null, 2));
        }
    }
    process.exit(failed === 0 ? 0 : 1);
}

main(process.argv.slice(2));
