// Harper (npm harper.js) as a measured baseline: reads one text a line on standard input and
// writes each text with every lint's first suggestion applied, one a line. HARPER_JS names the
// package's folder (node_modules/harper.js) when node would not find "harper.js" from here.
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';

const from = (file) =>
    process.env.HARPER_JS ? pathToFileURL(`${process.env.HARPER_JS}/dist/${file}`).href : `harper.js/${file}`;
const { LocalLinter } = await import(from('index.js'));
// The WebAssembly inlined, since node cannot fetch it by URL.
const { binaryInlined: binary } = await import(from('binaryInlined.js'));

const linter = new LocalLinter({ binary });
await linter.setup();
const lines = [];
for await (const line of createInterface({ input: process.stdin })) lines.push(line);
for (const line of lines) {
    let text = line;
    // Apply one suggestion at a time and lint again, since the spans move.
    for (let round = 0; round < 8; ++round) {
        const lints = (await linter.lint(text)).filter((lint) => lint.suggestion_count() > 0);
        if (lints.length === 0) break;
        text = await linter.applySuggestion(text, lints[0], lints[0].suggestions()[0]);
    }
    process.stdout.write(text.replace(/\n/g, ' ') + '\n');
}
