// Plain W3C WebDriver over fetch, with the process and display plumbing the desktop test and the
// desktop benchmark share: child processes stopped by pid, a private Xvfb display, polling.
import { spawn, spawnSync } from 'node:child_process'
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:net'
import { dirname, join } from 'node:path'

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms))

export async function until(what, fn, timeoutMs = 20_000, everyMs = 150) {
  const end = Date.now() + timeoutMs
  let last
  while (Date.now() < end) {
    try {
      const v = await fn()
      if (v) return v
    } catch (e) {
      last = e
    }
    await sleep(everyMs)
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`)
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer()
    s.once('error', reject)
    s.listen(0, '127.0.0.1', () => {
      const p = s.address().port
      s.close(() => resolve(p))
    })
  })
}

const alive = (pid) => {
  try {
    process.kill(pid, 0)
    return true
  } catch {
    return false
  }
}

/** Child processes with their output kept, all stopped by stopAll (plus pids listed in pidFile). */
export class Processes {
  constructor(pidFile = null) {
    this.children = []
    this.pidFile = pidFile
  }
  start(cmd, args, opts = {}) {
    const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...opts })
    child.output = ''
    child.stdout.on('data', (d) => (child.output += d))
    child.stderr.on('data', (d) => (child.output += d))
    child.exited = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal })))
    this.children.push(child)
    return child
  }
  async stopAll() {
    const pids = []
    if (this.pidFile && existsSync(this.pidFile)) {
      pids.push(...readFileSync(this.pidFile, 'utf8').split('\n').filter(Boolean).map(Number))
    }
    for (const c of [...this.children].reverse()) if (c.exitCode === null && c.signalCode === null) pids.push(c.pid)
    for (const pid of pids) if (alive(pid)) process.kill(pid, 'SIGTERM')
    const end = Date.now() + 5000
    while (Date.now() < end && pids.some(alive)) await sleep(100)
    for (const pid of pids) if (alive(pid)) process.kill(pid, 'SIGKILL')
  }
  dumpOutput(write = console.error) {
    for (const c of this.children) if (c.output) write(`--- ${c.spawnargs[0]} output (tail)\n${c.output.slice(-2000)}`)
  }
}

/** Starts Xvfb on a free display number; answers the DISPLAY value. */
export async function startXvfb(processes, dir) {
  const displayFile = join(dir, 'display')
  const xvfb = processes.start('bash', [
    '-c',
    `exec Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"${displayFile}"`,
  ])
  const display = await until('Xvfb', () => {
    if (xvfb.exitCode !== null) throw new Error(`Xvfb ended: ${xvfb.output}`)
    return existsSync(displayFile) && readFileSync(displayFile, 'utf8').trim()
  })
  // The number is written before the server takes clients: wait until one is served.
  await until('Xvfb answering', () => {
    if (xvfb.exitCode !== null) throw new Error(`Xvfb ended: ${xvfb.output}`)
    return spawnSync('xdpyinfo', ['-display', `:${display}`], { stdio: 'ignore' }).status === 0
  })
  return `:${display}`
}

/** Starts WebKitWebDriver on a free port with env; answers a Driver once it is ready. */
export async function startDriver(processes, env) {
  const port = await freePort()
  processes.start('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env })
  const driver = new Driver(`http://127.0.0.1:${port}`)
  await until('WebKitWebDriver', () => driver.call('GET', '/status').then((v) => v.ready !== undefined), 20_000)
  return driver
}

export class Driver {
  constructor(base) {
    this.base = base
  }
  async call(method, path, body) {
    const res = await fetch(this.base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    const json = await res.json().catch(() => ({}))
    if (!res.ok) {
      const v = json.value ?? {}
      const err = new Error(`${method} ${path}: ${v.error ?? res.status} ${v.message ?? ''}`)
      err.code = v.error
      throw err
    }
    return json.value
  }
  async newSession(binary, args) {
    const v = await this.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    })
    return new Session(this, v.sessionId)
  }
}

export class Session {
  constructor(driver, id) {
    this.driver = driver
    this.id = id
  }
  call(method, path = '', body) {
    return this.driver.call(method, `/session/${this.id}${path}`, body)
  }
  url() {
    return this.call('GET', '/url')
  }
  go(url) {
    return this.call('POST', '/url', { url })
  }
  run(script, ...args) {
    return this.call('POST', '/execute/sync', { script, args })
  }
  /** script gets its arguments and, last, the callback that answers */
  runAsync(script, ...args) {
    return this.call('POST', '/execute/async', { script, args })
  }
  /** Resolves once the page has painted twice since the call: what is on screen is current. */
  painted() {
    return this.runAsync(
      'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)))',
    )
  }
  async find(xpath) {
    const v = await this.call('POST', '/element', { using: 'xpath', value: xpath })
    return Object.values(v)[0]
  }
  async findAll(xpath) {
    const v = await this.call('POST', '/elements', { using: 'xpath', value: xpath })
    return v.map((e) => Object.values(e)[0])
  }
  waitFor(xpath, timeoutMs = 20_000) {
    return until(xpath, async () => {
      const [el] = await this.findAll(xpath)
      return el
    }, timeoutMs)
  }
  click(el) {
    return this.call('POST', `/element/${el}/click`, {})
  }
  type(el, text) {
    return this.call('POST', `/element/${el}/value`, { text })
  }
  text(el) {
    return this.call('GET', `/element/${el}/text`)
  }
  // Keys sent to the focused document, not to a field: what a keyboard-wedge scanner does.
  keys(text) {
    const actions = []
    for (const ch of text) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch })
    return this.call('POST', '/actions', { actions: [{ type: 'key', id: 'scanner', actions }] })
  }
  handles() {
    return this.call('GET', '/window/handles')
  }
  handle() {
    return this.call('GET', '/window')
  }
  switchTo(handle) {
    return this.call('POST', '/window', { handle })
  }
  rect() {
    return this.call('GET', '/window/rect')
  }
  setRect(rect) {
    return this.call('POST', '/window/rect', rect)
  }
  async screenshot(path) {
    const png = await this.call('GET', '/screenshot')
    mkdirSync(dirname(path), { recursive: true })
    writeFileSync(path, Buffer.from(png, 'base64'))
  }
  close() {
    return this.call('DELETE').catch(() => {})
  }
}

export const byText = (tag, text) => `//${tag}[normalize-space(.)=${JSON.stringify(text)}]`
export const byTestId = (id) => `//*[@data-testid=${JSON.stringify(id)}]`

/** A JSON request to the API at base; answers the envelope's data. */
export async function apiRequest(base, path, { method = 'GET', token, body } = {}) {
  const res = await fetch(base + path, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  const json = await res.json().catch(() => ({}))
  if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${json.message ?? ''}`)
  return json.data
}

// Resolves once nothing listens on the loopback port (roads of this project's builds take turns through a
// lock file, but anything else may hold it for a while), within timeoutMs.
export function portFree(port, timeoutMs = 180_000) {
  const tryListen = () =>
    new Promise((resolve) => {
      const s = createServer()
      s.once('error', () => resolve(false))
      s.listen({ port, host: '127.0.0.1', exclusive: true }, () => s.close(() => resolve(true)))
    })
  return until(`port ${port} to be free`, tryListen, timeoutMs, 500)
}

/** Starts the local API server on 127.0.0.1:port with a demo business; resolves once it listens. */
export async function startServer(processes, binary, { port, dir, password, outbox }) {
  await portFree(port)
  const server = processes.start(
    binary,
    ['--listen', `127.0.0.1:${port}`, '--db', join(dir, 'api.sqlite'), '--uploads', join(dir, 'uploads'),
      ...(outbox ? ['--outbox', outbox] : []), '--seed', 'demo'],
    { env: { ...process.env, TOLVARO_DEMO_PASSWORD: password, ASAN_OPTIONS: 'detect_leaks=0' } },
  )
  await until('the server', () => {
    if (server.output.includes('listening on')) return true
    if (server.exitCode !== null) throw new Error(`the server did not start on port ${port} (taken?)\n${server.output}`)
  }, 60_000)
  return server
}
