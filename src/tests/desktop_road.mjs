// The main road in the desktop window, driven through WebKitWebDriver under a private Xvfb display:
// a new owner signs in with the code mailed to them, sells a scanned product with a partial payment,
// the receipt opens at the paper's width and prints to PDF; closing the window ends the program with
// exit code 0, and the next start finds the owner still signed in.
//
// Needs ROAD_HOST (the automation host), ROAD_SERVER, ROAD_PORT (the port its web build calls),
// and X_CLOSE; ROAD_SHOT, if set, is where the shot of the sale screen goes.
// Every process it starts is stopped by its pid whatever the outcome.
import { execFileSync } from 'node:child_process'
import { mkdtempSync, writeFileSync, readFileSync, existsSync, statSync, rmSync, chmodSync, mkdirSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import assert from 'node:assert/strict'
import { Processes, apiRequest, byTestId, byText, startDriver, startServer, startXvfb, until } from './webdriver.mjs'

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
const log = (...a) => console.log('road:', ...a)
// Pids of the hosts the driver started (written by the launcher), stopped with our own children.
const hostPidFile = join(tmp, 'host-pid')
const processes = new Processes(hostPidFile)
const request = (path, options) => apiRequest(api, path, options)

// The newest code mailed to an address, from the outbox file.
function newestCode(outbox, email) {
  const codes = []
  if (existsSync(outbox)) {
    for (const line of readFileSync(outbox, 'utf8').split('\n')) {
      try {
        const mail = JSON.parse(line)
        if (mail.to === email && mail.code) codes.push(String(mail.code))
      } catch {}
    }
  }
  return codes.length ? codes[codes.length - 1] : null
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

  runEnv.DISPLAY = await startXvfb(processes, tmp)

  // Server on the port the embedded web build calls
  const password = `road-${Math.random().toString(36).slice(2)}A1`
  const outbox = join(tmp, 'outbox.jsonl')
  await startServer(processes, serverBin, { port, dir: tmp, password, outbox })

  // A new owner whose sign-up code was never entered: the first sign-in asks for a mailed code.
  const email = `road-${Date.now()}@desktop.tolvaro.test`
  const ownerPassword = 'Counter2026'
  await request('/user/register', {
    method: 'POST',
    body: { businessName: 'Road Goods', ownerName: 'Rae Road', email, phone: '+12025550123', password: ownerPassword,
      businessType: 'Retail Store', country: 'United States' },
  })
  const signupCode = await until('the sign-up code', () => newestCode(outbox, email))

  // The host is started by the driver through a launcher that records its exit code.
  const exitFile = join(tmp, 'host-exit')
  const launcher = join(tmp, 'launch-host')
  writeFileSync(
    launcher,
    `#!/bin/bash\n"${host}" "$@" 2>>"${tmp}/host.err" &\necho $! >>"${hostPidFile}"\nwait $!\necho $? >"${exitFile}"\n`,
  )
  chmodSync(launcher, 0o755)
  const driver = await startDriver(processes, runEnv)

  xEnv = { env: runEnv }
  const mainWindow = () =>
    execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Tolvaro POS$'], xEnv).toString().trim().split('\n')[0]

  // Closes the main window as a user does and expects the program to end with exit code 0.
  async function closeAndExpectExit(s) {
    rmSync(exitFile, { force: true })
    execFileSync(xClose, [mainWindow()], xEnv)
    const code = await until('the host to exit', () => existsSync(exitFile) && readFileSync(exitFile, 'utf8').trim(), 20_000)
    assert.equal(code, '0', `exit code after closing the window (stderr: ${readFileSync(join(tmp, 'host.err'), 'utf8')})`)
    await s.close()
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
    const c = newestCode(outbox, email)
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

  // ---- the sale
  await sale(s)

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
  log('sale screen asked for; at', await s.url())
  const heading = await s.waitFor(byText('h1', 'Point of Sale') + ' | ' + byText('h2', 'Point of Sale')).catch(async (e) => {
    throw new Error(`${e.message} (at ${await s.url()})`)
  })
  await s.waitFor(byTestId('pos-product-card'))

  // Scan: focus leaves every field, then quick keys and Enter reach the window.
  await s.click(heading)
  await s.keys(barcode + '\uE007')
  const line = await s.waitFor(`${byTestId('cart-line')}[contains(., ${JSON.stringify(product.name)})]`)
  assert.ok(line)
  const total = Number(product.price)
  assert.equal(await s.text(await s.find(byTestId('cart-total'))), `$${total.toFixed(2)}`)
  if (shotPath) {
    // The snapshot is of the last painted frame: let the cart line reach the screen first.
    await s.painted()
    await s.screenshot(shotPath)
  }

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

  // WebKit ignores window.print() from a page under automation (its own MiniBrowser does the same), so
  // the button's click prints nothing here; the window's own print command, Ctrl+P, prints the same
  // page through the same print settings. Outside automation the button opens the print dialog.
  await s.click(printButton)
  const pdfPath = join(tmp, 'home', 'cache', 'tolvaro-print.pdf')
  const pdfWritten = () => existsSync(pdfPath) && statSync(pdfPath).size > 0
  if (!(await until('the print button to print', pdfWritten, 2000).catch(() => false))) {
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
  processes.stopAll().then(() => process.exit(1))
}, 480_000)
try {
  await main()
  console.log('ok: desktop road')
} catch (e) {
  console.error('FAIL:', e.stack ?? e)
  if (current && process.env.ROAD_FAIL_SHOT) await current.screenshot(process.env.ROAD_FAIL_SHOT).catch(() => {})
  processes.dumpOutput()
  const hostErr = join(tmp, 'host.err')
  if (existsSync(hostErr)) console.error('--- host stderr (tail)\n' + readFileSync(hostErr, 'utf8').split('\n').slice(-40).join('\n'))
  process.exitCode = 1
} finally {
  clearTimeout(timer)
  await processes.stopAll()
  rmSync(tmp, { recursive: true, force: true })
}
