// Runs browser test files on a few workers at once. Every file gets a server of its own, started on a copy
// of a template folder seeded with the demo (database, uploads, outbox, devices, sheets, mailboxes, stores,
// secret key), so that no file sees another's writes. A file's output is printed whole when it ends; the
// summary line closes the run.
//
// node run-files.mjs FILE...   with E2E_SERVER_BIN, E2E_WEB_DIST, E2E_TEMPLATE (where templates are seeded),
// E2E_WORK, E2E_WORKERS and E2E_PASSWORD (the demo accounts' password) set;
// with E2E_FAILURES set, the first lines of each failed test's error are also written to that file.
import { spawn } from 'node:child_process'
import { randomBytes } from 'node:crypto'
import { cpSync, mkdirSync, openSync, closeSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs'
import { join, basename } from 'node:path'

const serverBin = process.env.E2E_SERVER_BIN
const webDist = process.env.E2E_WEB_DIST
const templateRoot = process.env.E2E_TEMPLATE
const workRoot = process.env.E2E_WORK
const workers = Math.max(1, Number(process.env.E2E_WORKERS) || 1)
const startLimitMs = 120_000
// The WhatsApp webhook's keys of this run, handed to the tests that sign deliveries.
const whatsappSecret = randomBytes(16).toString('hex')
const whatsappVerifyToken = randomBytes(8).toString('hex')

// Longest files first, so that the last worker does not start a long file when the others are done.
const files = process.argv.slice(2).sort((a, b) => statSync(b).size - statSync(a).size)

// A server on the folder's files; `seed` adds the server's arguments that seed the demo first.
function startServer(dir, seed = []) {
  mkdirSync(dir, { recursive: true })
  const log = join(dir, 'server.log')
  const out = openSync(log, 'w')
  const child = spawn(
    serverBin,
    ['--listen', '127.0.0.1:0', '--db', join(dir, 'e2e.sqlite'), '--uploads', join(dir, 'uploads'),
      '--outbox', join(dir, 'outbox.jsonl'), '--devices', join(dir, 'devices'), '--sheets', join(dir, 'sheets'),
      '--mailboxes', join(dir, 'mailboxes'), '--stores', join(dir, 'stores'), '--secret-key', join(dir, 'secret.key'), '--web', webDist,
      '--whatsapp-outbox', join(dir, 'whatsapp-outbox.jsonl'), '--whatsapp-app-secret', whatsappSecret,
      '--whatsapp-verify-token', whatsappVerifyToken, ...seed],
    { stdio: ['ignore', out, out], env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0', TOLVARO_DEMO_PASSWORD: process.env.E2E_PASSWORD } },
  )
  closeSync(out)
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)))
  const ready = new Promise((resolve, reject) => {
    const started = Date.now()
    const poll = () => {
      const text = readFileSync(log, 'utf8')
      const m = /listening on (http:\/\/\S+)/.exec(text)
      if (m) return resolve(m[1])
      if (child.exitCode !== null) return reject(new Error(`the server stopped at start:\n${text}`))
      if (Date.now() - started > startLimitMs) return reject(new Error(`the server did not listen within ${startLimitMs / 1000} s`))
      setTimeout(poll, 50)
    }
    poll()
  })
  return { child, exited, ready, log }
}

// The demo's days (today's appointments, shifts and the like) are those of the hour it was seeded in, and
// every zone the demo's businesses keep starts its day on the hour: a file that starts in a later hour than
// the template was seeded in gets a template seeded again, so that no business's midnight falls between the
// seed and the file.
let template = null
function currentTemplate() {
  const hour = Math.floor(Date.now() / 3_600_000)
  if (template?.hour !== hour) {
    const dir = join(templateRoot, String(hour))
    const seeding = startServer(dir, ['--seed', 'demo'])
    const ready = seeding.ready.then(
      async () => {
        seeding.child.kill('SIGTERM')
        await seeding.exited
        rmSync(seeding.log)
        return dir
      },
      (err) => {
        seeding.child.kill('SIGTERM')
        throw new Error(`seeding the demo: ${err.message}`)
      },
    )
    template = { hour, ready }
  }
  return template.ready
}

function runFile(file, env) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, ['--test', '--test-reporter=spec', file], { env, stdio: ['ignore', 'pipe', 'pipe'] })
    let output = ''
    child.stdout.on('data', (d) => (output += d))
    child.stderr.on('data', (d) => (output += d))
    child.on('exit', (code) => resolve({ code, output }))
  })
}

const count = (output, word) => {
  const m = new RegExp(`^ℹ ${word} (\\d+)$`, 'm').exec(output)
  return m ? Number(m[1]) : 0
}

// The reporter's closing list of failed tests, each cut to its first lines.
function failureLines(file, output) {
  const at = output.lastIndexOf('✖ failing tests:')
  if (at < 0) return [`${basename(file)}: ${output.trimEnd().split('\n').slice(-3).join(' | ')}`]
  const lines = output.slice(at).replace(/\x1b\[[0-9;]*m/g, '').split('\n').slice(1)
  const out = []
  let kept = 0
  for (const line of lines) {
    if (/^test at /.test(line)) kept = 0
    if (kept++ < 5 && line.trim()) out.push(line.slice(0, 240))
  }
  return out
}

const totals = { passed: 0, failed: 0, files: [], failures: [] }
let next = 0

async function worker(id) {
  while (next < files.length) {
    const file = files[next++]
    const dir = join(workRoot, `${id}-${basename(file, '.test.mjs')}`)
    const started = Date.now()
    let server = null
    let result
    try {
      cpSync(await currentTemplate(), dir, { recursive: true })
      server = startServer(dir)
      const base = await server.ready
      result = await runFile(file, {
        ...process.env,
        E2E_BASE_URL: base,
        E2E_OUTBOX: join(dir, 'outbox.jsonl'),
        E2E_DEVICES: join(dir, 'devices'),
        E2E_SHEETS: join(dir, 'sheets'),
        E2E_MAILBOXES: join(dir, 'mailboxes'),
        E2E_STORES: join(dir, 'stores'),
        E2E_WHATSAPP_OUTBOX: join(dir, 'whatsapp-outbox.jsonl'),
        E2E_WHATSAPP_SECRET: whatsappSecret,
      })
    } catch (err) {
      result = { code: 1, output: `${err.message}\n` }
    }
    if (server) {
      server.child.kill('SIGTERM')
      await server.exited
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(1)
    const failed = result.code !== 0
    const passed = count(result.output, 'pass')
    totals.passed += passed
    totals.failed += failed ? Math.max(1, count(result.output, 'fail')) : 0
    let text = `── ${basename(file)} (${seconds} s, worker ${id})${failed ? ' FAILED' : ''}\n${result.output}`
    if (failed) {
      if (server) {
        const log = readFileSync(server.log, 'utf8').trimEnd().split('\n').slice(-40).join('\n')
        text += `--- server log (tail)\n${log}\n`
      }
      totals.failures.push(...failureLines(file, result.output))
    } else {
      rmSync(dir, { recursive: true, force: true })
    }
    totals.files.push({ file: basename(file), seconds: Number(seconds), failed })
    process.stdout.write(text)
  }
}

mkdirSync(workRoot, { recursive: true })
await Promise.all(Array.from({ length: Math.min(workers, files.length) }, (_, i) => worker(i + 1)))
const failedFiles = totals.files.filter((f) => f.failed).map((f) => f.file)
if (failedFiles.length) console.log(`failed files: ${failedFiles.join(' ')}`)
if (process.env.E2E_FAILURES) writeFileSync(process.env.E2E_FAILURES, totals.failures.map((l) => l + '\n').join(''))
console.log(`e2e: ${totals.passed} passed, ${totals.failed} failed`)
process.exit(failedFiles.length ? 1 : 0)
