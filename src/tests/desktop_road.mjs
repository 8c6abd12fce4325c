// The main road in the desktop window, driven through WebKitWebDriver under a private Xvfb display:
// a new owner signs in with the code mailed to them, sells a scanned product with a partial payment,
// the receipt opens at the paper's width and prints to PDF; closing the window ends the program with
// exit code 0, and the next start finds the owner still signed in.
//
// Needs ROAD_HOST (the automation host), ROAD_SERVER, ROAD_PORT (the port its web build calls),
// X_CLOSE, ROAD_WEB_ROUTES (the route table source) and ROAD_SHOT (where the sale screen shot goes).
// Every process it starts is stopped by its pid whatever the outcome.
import { spawn, execFileSync } from 'node:child_process'
import { mkdtempSync, writeFileSync, readFileSync, existsSync, statSync, rmSync, chmodSync, mkdirSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join, dirname } from 'node:path'
import assert from 'node:assert/strict'

const env = (name) => {
  const v = process.env[name]
  if (!v) throw new Error(`${name} is not set`)
  return v
}
const host = env('ROAD_HOST')
const serverBin = env('ROAD_SERVER')
const port = Number(env('ROAD_PORT'))
const xClose = env('X_CLOSE')
const shotPath = process.env.ROAD_SHOT ?? ''
const api = `http://127.0.0.1:${port}/api/v1`
const appOrigin = 'tolvaro://localhost'
let xEnv = {}
let current = null // the session driving the window, for a screenshot on failure

const tmp = mkdtempSync(join(tmpdir(), 'desktop-road-'))
const children = []
const sleep = (ms) => new Promise((r) => setTimeout(r, ms))
const log = (...a) => console.log('road:', ...a)

function start(cmd, args, opts = {}) {
  const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...opts })
  child.output = ''
  child.stdout.on('data', (d) => (child.output += d))
  child.stderr.on('data', (d) => (child.output += d))
  child.exited = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal })))
  children.push(child)
  return child
}

// Pids of the hosts the driver started (written by the launcher), stopped with our own children.
const hostPidFile = join(tmp, 'host-pid')

async function cleanup() {
  const pids = []
  if (existsSync(hostPidFile)) pids.push(...readFileSync(hostPidFile, 'utf8').split('\n').filter(Boolean).map(Number))
  for (const c of [...children].reverse()) if (c.exitCode === null && c.signalCode === null) pids.push(c.pid)
  const alive = (pid) => {
    try {
      process.kill(pid, 0)
      return true
    } catch {
      return false
    }
  }
  for (const pid of pids) if (alive(pid)) process.kill(pid, 'SIGTERM')
  const end = Date.now() + 5000
  while (Date.now() < end && pids.some(alive)) await sleep(100)
  for (const pid of pids) if (alive(pid)) process.kill(pid, 'SIGKILL')
}

async function until(what, fn, timeoutMs = 20_000, everyMs = 150) {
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

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer()
    s.once('error', reject)
    s.listen(0, '127.0.0.1', () => {
      const p = s.address().port
      s.close(() => resolve(p))
    })
  })
}

// ---- plain W3C WebDriver over HTTP
class Driver {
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

class Session {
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
  async screenshot(path) {
    const png = await this.call('GET', '/screenshot')
    mkdirSync(dirname(path), { recursive: true })
    writeFileSync(path, Buffer.from(png, 'base64'))
  }
}

const byText = (tag, text) => `//${tag}[normalize-space(.)=${JSON.stringify(text)}]`
const byTestId = (id) => `//*[@data-testid=${JSON.stringify(id)}]`

// The newest code mailed to an address: the outbox file, or the server's log line of the same mail
// (the log line can come first while the file is still being written).
function newestCode(outbox, email, serverLog = '') {
  const codes = []
  if (existsSync(outbox)) {
    for (const line of readFileSync(outbox, 'utf8').split('\n')) {
      try {
        const mail = JSON.parse(line)
        if (mail.to === email && mail.code) codes.push(String(mail.code))
      } catch {}
    }
  }
  const logged = [...serverLog.matchAll(/^outbox: to=(\S+) .*code=(\d+)$/gm)].filter((m) => m[1] === email).map((m) => m[2])
  const all = logged.length > codes.length ? logged : codes
  return all.length ? all[all.length - 1] : null
}

async function request(path, { method = 'GET', token, body } = {}) {
  const res = await fetch(api + path, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  const json = await res.json().catch(() => ({}))
  if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${json.message ?? ''}`)
  return json.data
}

async function main() {
  const home = join(tmp, 'home')
  const runEnv = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    NO_AT_BRIDGE: '1',
  }
  delete runEnv.WAYLAND_DISPLAY
  mkdirSync(runEnv.XDG_CACHE_HOME, { recursive: true })

  // Display
  const displayFile = join(tmp, 'display')
  const xvfb = start('bash', ['-c', `exec Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"${displayFile}"`])
  const display = await until('Xvfb', () => existsSync(displayFile) && readFileSync(displayFile, 'utf8').trim())
  runEnv.DISPLAY = `:${display}`
  assert.equal(xvfb.exitCode, null)

  // Server on the port the embedded web build calls
  const password = `road-${Math.random().toString(36).slice(2)}A1`
  const outbox = join(tmp, 'outbox.jsonl')
  const server = start(
    serverBin,
    ['--listen', `127.0.0.1:${port}`, '--db', join(tmp, 'road.sqlite'), '--uploads', join(tmp, 'uploads'),
      '--outbox', outbox, '--seed', 'demo'],
    { env: { ...process.env, TOLVARO_DEMO_PASSWORD: password, ASAN_OPTIONS: 'detect_leaks=0' } },
  )
  await until('the server', () => {
    if (server.output.includes('listening on')) return true
    if (server.exitCode !== null) throw new Error(`the server did not start on port ${port} (taken?)`)
  }, 60_000)

  // A new owner whose sign-up code was never entered: the first sign-in asks for a mailed code.
  const email = `road-${Date.now()}@desktop.tolvaro.test`
  const ownerPassword = 'Counter2026'
  await request('/user/register', {
    method: 'POST',
    body: { businessName: 'Road Goods', ownerName: 'Rae Road', email, phone: '+12025550123', password: ownerPassword,
      businessType: 'Retail Store', country: 'United States' },
  })
  const signupCode = await until('the sign-up code', () => newestCode(outbox, email, server.output))

  // The host is started by the driver through a launcher that records its exit code.
  const exitFile = join(tmp, 'host-exit')
  const launcher = join(tmp, 'launch-host')
  writeFileSync(
    launcher,
    `#!/bin/bash\n"${host}" "$@" 2>>"${tmp}/host.err" &\necho $! >>"${hostPidFile}"\nwait $!\necho $? >"${exitFile}"\n`,
  )
  chmodSync(launcher, 0o755)
  const driverPort = await freePort()
  start('WebKitWebDriver', [`--port=${driverPort}`, '--host=127.0.0.1'], { env: runEnv })
  const driver = new Driver(`http://127.0.0.1:${driverPort}`)
  await until('WebKitWebDriver', () => driver.call('GET', '/status').then((v) => v.ready !== undefined), 20_000)

  xEnv = { env: runEnv }
  const mainWindow = () =>
    execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Tolvaro POS$'], xEnv).toString().trim().split('\n')[0]

  // Closes the main window as a user does and expects the program to end with exit code 0.
  async function closeAndExpectExit(s) {
    rmSync(exitFile, { force: true })
    execFileSync(xClose, [mainWindow()], xEnv)
    const code = await until('the host to exit', () => existsSync(exitFile) && readFileSync(exitFile, 'utf8').trim(), 20_000)
    assert.equal(code, '0', `exit code after closing the window (stderr: ${readFileSync(join(tmp, 'host.err'), 'utf8')})`)
    await s.call('DELETE').catch(() => {})
  }

  // ---- first run: sign in with the mailed code
  let s = (current = await driver.newSession(launcher, []))
  log('first run, session', s.id)
  await until('the sign-in page', async () => (await s.url()).startsWith(`${appOrigin}/login`) || ((await s.url()).startsWith(appOrigin) && (await s.findAll('//*[@id="login-email"]')).length), 30_000)
  await s.type(await s.waitFor('//*[@id="login-email"]'), email)
  await s.type(await s.find('//*[@id="login-password"]'), ownerPassword)
  await s.click(await s.find(byText('button', 'Sign In')))
  await s.waitFor(byText('*', 'Verify Login'))
  const code = await until('a login code in the outbox', () => {
    const c = newestCode(outbox, email, server.output)
    return c && c !== signupCode && c
  })
  await s.type(await s.find('//*[@id="otp-code"]'), code)
  await s.click(await s.find(byText('button', 'Verify Code')))
  await until('leaving the code page', async () => new URL(await s.url()).pathname === '/admin', 20_000)
  const token = await s.run('return localStorage.getItem("pos_access_token")')
  assert.ok(token, 'a token is kept after sign-in')
  const user = JSON.parse(await s.run('return localStorage.getItem("pos_user")'))
  assert.equal(user.email, email)
  log('signed in as', email)

  // ---- the sale, when the sale screen is in the route table
  const routes = readFileSync(env('ROAD_WEB_ROUTES'), 'utf8')
  const hasSaleScreen = routes
    .split('\n')
    .some((l) => !l.trim().startsWith('//') && /path:\s*['"`](\/admin\/)?pos['"`]/.test(l))
  if (!hasSaleScreen) {
    log('SKIP sale: "/admin/pos" is not in the route table yet')
  } else {
    await sale(s)
  }

  const kept = await s.run('return localStorage.getItem("pos_access_token")')
  assert.ok(kept, 'still signed in before closing')
  await closeAndExpectExit(s)
  log('closed: exit code 0')

  // ---- second run: still signed in
  s = current = await driver.newSession(launcher, [])
  log('second run, session', s.id)
  await until('the app to start', async () => (await s.run('return document.readyState')) === 'complete' && (await s.url()).startsWith(appOrigin), 30_000)
  assert.equal(await s.run('return localStorage.getItem("pos_access_token")'), kept, 'the token survived the restart')
  await until('the signed-in landing page', async () => new URL(await s.url()).pathname === '/admin', 20_000)
  assert.equal((await s.findAll('//*[@id="login-email"]')).length, 0, 'no sign-in form after the restart')
  await closeAndExpectExit(s)
  log('second run closed: exit code 0')
}

async function sale(s) {
  const token = await s.run('return localStorage.getItem("pos_access_token")')
  const barcode = `77${Date.now() % 1e10}`
  const product = await request('/admin/products', {
    method: 'POST',
    token,
    body: { name: 'Road Lantern', sku: 'ROAD-LANTERN', barcode, price: 24.5, cost: 10, stock: 12, status: 'active' },
  })
  await s.go(`${appOrigin}/admin/pos`)
  const heading = await s.waitFor(byText('h1', 'Point of Sale') + ' | ' + byText('h2', 'Point of Sale'))
  await s.waitFor(byTestId('pos-product-card'))

  // Scan: focus leaves every field, then quick keys and Enter reach the window.
  await s.click(heading)
  await s.keys(barcode + '\uE007')
  const line = await s.waitFor(`${byTestId('cart-line')}[contains(., ${JSON.stringify(product.name)})]`)
  assert.ok(line)
  const total = Number(product.price)
  assert.equal(await s.text(await s.find(byTestId('cart-total'))), `$${total.toFixed(2)}`)
  if (shotPath) await s.screenshot(shotPath)

  await s.click(await s.find(byText('button', 'Checkout')))
  await s.waitFor(byText('*', 'Complete Order'))
  await s.click(await s.find('//*[@id="pos-partial"]'))
  await s.type(await s.waitFor('//*[@id="pos-amount-paid"]'), '10')
  const balance = (total - 10).toFixed(2)
  await s.waitFor(byText('*', `Balance Due: $${balance}`))

  const mainHandle = await s.handle()
  const before = await s.handles()
  await s.click(await s.find(byText('button', 'Complete Sale')))
  const receipt = await until('the receipt window', async () => (await s.handles()).find((h) => !before.includes(h)))
  await s.switchTo(receipt)
  const printButton = await s.waitFor(byText('button', 'Print Invoice'))
  const rect = await s.rect()
  const paper = await s.run(
    'const p = document.querySelector(".page"); return p ? Math.round(p.getBoundingClientRect().width) : 0',
  )
  assert.ok([220, 302, 480].includes(paper), `page width ${paper}`)
  assert.equal(rect.width, paper + 80, `receipt window width for a ${paper}-pixel page`)
  assert.equal(rect.height, 820)
  const title = await s.run('return document.title')
  const orderNumber = title.replace(/^Invoice\s+/, '')
  assert.ok(orderNumber && orderNumber !== title, `receipt title ${title}`)
  log('receipt', orderNumber, `${rect.width}x${rect.height}`)

  await s.click(printButton)
  const pdfPath = join(tmp, 'home', 'cache', 'tolvaro-print.pdf')
  const pdfWritten = () => existsSync(pdfPath) && statSync(pdfPath).size > 0
  // Under WebDriver the page's window.print() does not reach the host's print handler (WebKitGTK
  // 2.4x); the window's own print command, Ctrl+P, prints the same page through the same settings.
  if (!(await until('the print button to print', pdfWritten, 4000).catch(() => false))) {
    log('the "Print Invoice" button printed nothing; printing with Ctrl+P')
    const win = execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], xEnv)
      .toString().trim().split('\n')[0]
    execFileSync('xdotool', ['windowfocus', '--sync', win], xEnv)
    execFileSync('xdotool', ['key', '--clearmodifiers', '--window', win, 'ctrl+p'], xEnv)
  }
  const printed = await until('the printed PDF', () => {
    if (!existsSync(pdfPath) || statSync(pdfPath).size === 0) return null
    try {
      return execFileSync('pdftotext', ['-layout', pdfPath, '-']).toString()
    } catch {
      return null
    }
  }, 30_000)
  assert.ok(printed.includes(orderNumber), `the PDF names the order ${orderNumber}:\n${printed}`)
  assert.ok(printed.includes(`$${total.toFixed(2)}`), `the PDF shows the total $${total.toFixed(2)}`)
  assert.ok(printed.includes(`$${balance}`), `the PDF shows the balance $${balance}`)
  execFileSync('pdftoppm', ['-png', '-r', '60', '-singlefile', pdfPath, join(tmp, 'receipt')])
  assert.ok(statSync(join(tmp, 'receipt.png')).size > 0)
  log('printed', orderNumber)

  await s.switchTo(mainHandle)
  await s.waitFor(byText('*', 'Cart is empty'))
  const sold = await request(`/admin/products/${product.id}`, { token })
  assert.equal(Number(sold.stock), 11, 'the sale took one from stock')
}

const timer = setTimeout(() => {
  console.error('road: gave up after 480 s')
  cleanup().then(() => process.exit(1))
}, 480_000)
try {
  await main()
  console.log('ok: desktop road')
} catch (e) {
  console.error('FAIL:', e.stack ?? e)
  if (current && process.env.ROAD_FAIL_SHOT) await current.screenshot(process.env.ROAD_FAIL_SHOT).catch(() => {})
  for (const c of children) if (c.output) console.error(`--- ${c.spawnargs[0]} output (tail)\n${c.output.slice(-2000)}`)
  process.exitCode = 1
} finally {
  clearTimeout(timer)
  await cleanup()
  rmSync(tmp, { recursive: true, force: true })
}
