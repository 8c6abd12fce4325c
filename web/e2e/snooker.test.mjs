// The snooker floor as the demo club's floor manager meets it, on a till whose clock is three hours
// behind: a game on "Table 1" with a drink on each side, a reload, the elapsed time running on the
// server's clock, the close with a winner and both bills collected; and a start refused because another
// till took the table first.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi } from './lib.mjs'

const floor = 'floor@demo.tolvaro.test'
const tillLag = 3 * 3600 * 1000

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, ...texts) => texts.reduce((rows, text) => rows.filter({ hasText: text }), page.getByRole('row'))

async function pickPlayer(dialog, label, name) {
  const group = dialog.getByRole('group', { name: label })
  await group.getByPlaceholder('Search by name or phone...').fill(name.split(' ')[0])
  await group.getByRole('option', { name: new RegExp(name) }).click()
  await group.getByText(name).waitFor()
}

async function addDrink(manage, side, search, name) {
  await manage.getByRole('radio', { name: side }).click()
  await manage.getByPlaceholder('Search products...').fill(search)
  await manage.getByRole('option', { name: new RegExp(name) }).click()
  await manage.getByRole('button', { name: 'Add', exact: true }).click()
}

async function openFloor(page) {
  await page.goto(baseUrl + '/admin/snooker/sessions')
  await page.getByRole('heading', { name: 'Sessions', exact: true }).waitFor()
}

test('a game on Table 1: drinks, a reload, the server clock, the winner and both bills', async () => {
  const page = await newPage(browser)
  await page.clock.install({ time: Date.now() - tillLag })
  await signIn(page, floor)
  await openFloor(page)
  await rowOf(page, 'Table 3', 'Zain Malik').waitFor()
  await page.screenshot({ path: `${shotsDir}/snooker-sessions.png` })

  await page.getByRole('button', { name: 'Start Session' }).click()
  const start = page.getByRole('dialog', { name: 'Start New Session' })
  assert.equal(await start.getByLabel('Table *').locator('option:checked').textContent(), 'Table 1 (#1)')
  assert.equal(await start.getByLabel('Game Type *').locator('option:checked').textContent(), 'Single Frame — $500')
  await pickPlayer(start, 'Player 1', 'Ali Raza')
  await pickPlayer(start, 'Player 2', 'Bilal Khan')
  await page.screenshot({ path: `${shotsDir}/snooker-start.png` })
  await start.getByRole('button', { name: 'Start Session' }).click()
  await page.getByText('Session started').waitFor()
  await start.waitFor({ state: 'hidden' })

  await rowOf(page, 'Table 1', 'Ali Raza').getByRole('button', { name: 'Manage Table 1' }).click()
  let manage = page.getByRole('dialog', { name: 'Table 1 — Ali Raza vs Bilal Khan' })
  await manage.getByText('Elapsed').waitFor()
  await addDrink(manage, 'Ali Raza', 'Cola', 'Cola')
  await page.getByText('Product added').first().waitFor()
  await manage.getByLabel('Ali Raza products').getByText('Cola × 1').waitFor()
  await addDrink(manage, 'Bilal Khan', 'Water', 'Mineral Water')
  await manage.getByLabel('Bilal Khan products').getByText('Mineral Water × 1').waitFor()
  // The till is three hours behind, yet the game has run for minutes, not hours.
  assert.match(await manage.getByTestId('session-time').textContent(), /^[01]m$/)
  const before = (await pageApi(page, 'GET', '/admin/snooker/sessions')).body.data.find((s) => s.table.name === 'Table 1' && s.status === 'Active')

  await page.reload()
  await page.getByRole('heading', { name: 'Sessions', exact: true }).waitFor()
  await rowOf(page, 'Table 1', 'Ali Raza', 'In progress').getByRole('button', { name: 'Manage Table 1' }).click()
  manage = page.getByRole('dialog', { name: 'Table 1 — Ali Raza vs Bilal Khan' })
  await manage.getByLabel('Bilal Khan products').getByText('Mineral Water × 1').waitFor()
  const afterReload = (await pageApi(page, 'GET', `/admin/snooker/sessions/${before.id}`)).body.data
  assert.equal(afterReload.startTime, before.startTime)
  assert.equal(afterReload.status, 'Active')
  // Time runs on: 125 minutes later on this till's clock the dialog shows it without being reopened.
  await page.clock.fastForward('02:05:00')
  await manage.getByTestId('session-time').filter({ hasText: /^2h (5|6)m$/ }).waitFor()
  await page.screenshot({ path: `${shotsDir}/snooker-manage.png` })

  await manage.getByRole('button', { name: 'Close Session & Pick Winner' }).click()
  const pick = page.getByRole('dialog', { name: 'Close Session — Pick Winner' })
  await pick.getByRole('radio', { name: /Bilal Khan/ }).click()
  await pick.getByText('Loser · $632.00').waitFor() // fee 500 + cola 120 + 10 % tax
  await pick.getByText('Winner · $88.00').waitFor() // water 80 + 10 % tax
  await page.screenshot({ path: `${shotsDir}/snooker-winner.png` })
  await pick.getByRole('button', { name: 'Close & Finalize Bills' }).click()
  await page.getByText('Session closed').waitFor()
  await pick.waitFor({ state: 'hidden' })

  const row = rowOf(page, 'Table 1', 'Ali Raza', 'Pending Payment')
  await row.getByText('Both pending').waitFor()
  await row.getByRole('button', { name: 'View Table 1' }).click()
  manage = page.getByRole('dialog', { name: 'Table 1 — Ali Raza vs Bilal Khan' })
  await manage.getByText('Loser · game fee + products · $632.00').waitFor()
  await manage.getByText('Winner · products only · $88.00').waitFor()
  await manage.getByRole('button', { name: 'Collect' }).first().click()
  let bill = page.getByRole('dialog', { name: 'Ali Raza — Bill' })
  await bill.getByText('Loser — pays game fee + own products').waitFor()
  await bill.getByText('Game Fee (Single Frame)').waitFor()
  await bill.getByRole('radio', { name: 'JazzCash' }).click()
  await page.screenshot({ path: `${shotsDir}/snooker-bill.png` })
  await bill.getByRole('button', { name: 'Collect Payment' }).click()
  await page.getByText('Ali Raza payment collected').waitFor()
  await bill.waitFor({ state: 'hidden' })

  await manage.getByRole('button', { name: 'Collect' }).click()
  bill = page.getByRole('dialog', { name: 'Bilal Khan — Bill' })
  await bill.getByText('Winner — pays own products only').waitFor()
  await bill.getByRole('button', { name: 'Collect Payment' }).click()
  await page.getByText('Bilal Khan payment collected').waitFor()
  await manage.waitFor({ state: 'hidden' }) // the other side had paid: the manage dialog closes too

  await rowOf(page, 'Table 1', 'Ali Raza', 'Paid', '$720.00').waitFor()
  const tables = (await pageApi(page, 'GET', '/admin/snooker/tables')).body.data
  assert.equal(tables.find((t) => t.name === 'Table 1').status, 'Available')
  await page.goto(baseUrl + '/admin/snooker/tables')
  await rowOf(page, 'Table 1', 'Available').waitFor()
  await rowOf(page, 'Table 4', 'Maintenance').waitFor()
  await page.screenshot({ path: `${shotsDir}/snooker-tables.png` })
  await page.getByRole('button', { name: 'Session Types' }).click()
  await rowOf(page, 'Century Challenge', 'Inactive').waitFor()
  await page.screenshot({ path: `${shotsDir}/snooker-session-types.png` })
  await page.close()
})

test('a table another till has just taken: the start shows the server message and nothing starts', async () => {
  const page = await newPage(browser)
  await signIn(page, floor)
  await openFloor(page)
  await page.getByRole('button', { name: 'Start Session' }).click()
  const start = page.getByRole('dialog', { name: 'Start New Session' })
  await start.getByLabel('Table *').selectOption({ label: 'Table 2 (#2)' })
  await pickPlayer(start, 'Player 1', 'Omar Sheikh')
  await pickPlayer(start, 'Player 2', 'Usman Tariq')

  const tables = (await pageApi(page, 'GET', '/admin/snooker/tables')).body.data
  const table2 = tables.find((t) => t.name === 'Table 2')
  const players = (await pageApi(page, 'GET', '/admin/customers?search=Hamza&limit=8')).body.data
  const others = (await pageApi(page, 'GET', '/admin/customers?search=Zain&limit=8')).body.data
  const hamza = (players.items ?? players)[0]
  const zain = (others.items ?? others)[0]
  const taken = await pageApi(page, 'POST', '/admin/snooker/sessions/start', { tableId: table2.id, player1Id: hamza.id, player2Id: zain.id })
  assert.equal(taken.status, 201)

  await start.getByRole('button', { name: 'Start Session' }).click()
  await page.getByText('Table 2 is not available').waitFor()
  assert.equal(await start.isVisible(), true)
  const running = (await pageApi(page, 'GET', '/admin/snooker/sessions?status=Active')).body.data.filter((s) => s.table.name === 'Table 2')
  assert.deepEqual(
    running.map((s) => s.player1Name),
    ['Hamza Iqbal'],
  )
  assert.equal((await pageApi(page, 'DELETE', `/admin/snooker/sessions/${taken.body.data.id}`)).status, 200)
  await page.close()
})
