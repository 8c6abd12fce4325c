// The repair desk as the owner walks it: "Create Ticket" at the sale screen, a picked customer and
// device, a drawn pattern, a part and a charge, a parts search that opens the vendor drawer;
// then the ticket's lock shown on request, payments, the Completed rule, the receipt without the lock,
// the dashboard and the invoices list. Then the technician's own list, and a PATCH without the code.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, session, pathOf, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// Page loads from the sanitized server can be slow on a shared machine.
async function slowPage() {
  const page = await newPage(browser)
  page.setDefaultNavigationTimeout(scaled(30_000))
  return page
}

const api = (path) => `${baseUrl}/api/v1${path}`
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')

async function apiGet(page, path) {
  const { token } = await session(page)
  const res = await page.request.get(api(path), { headers: { Authorization: `Bearer ${token}` } })
  assert.equal(res.status(), 200, path)
  return res.json()
}

const asList = (body) => (Array.isArray(body?.data) ? body.data.filter((r) => r.isActive !== false) : [])

async function openTickets(page) {
  await page.goto(baseUrl + '/admin')
  const tile = page.getByTestId('tile-tickets').locator('p').nth(1)
  try {
    await tile.waitFor({ timeout: scaled(60000) })
  } catch (e) {
    await page.screenshot({ path: `${shotsDir}/tickets-dashboard-missing.png` })
    throw e
  }
  await page.waitForFunction((el) => el && el.textContent !== '...', await tile.elementHandle())
  return Number(await tile.innerText())
}

test('an owner takes a device in from the sale screen and settles the ticket', async () => {
  const page = await slowPage()
  await signIn(page, demo.owner)
  const openBefore = await openTickets(page)
  const customer = (await apiGet(page, '/admin/customers?limit=1')).data[0]
  assert.ok(customer, 'the demo has customers')
  const part = (await apiGet(page, '/admin/products?limit=1&status=active')).data[0]
  assert.ok(part, 'the demo has products')

  await page.goto(baseUrl + '/admin/pos')
  await page.getByRole('heading', { name: 'Point of Sale' }).waitFor()
  await page.getByRole('button', { name: 'Create Ticket' }).click()
  await page.getByRole('heading', { name: 'New Repair Ticket' }).waitFor()
  assert.equal(pathOf(page), '/admin/tickets/new')

  // 1: a customer picked from the quick search.
  await page.getByLabel('Search customer').fill(customer.name)
  await page.getByRole('list', { name: 'Customers found' }).getByRole('button', { name: new RegExp(escaped(customer.name)) }).first().click()
  await page.getByRole('button', { name: 'Clear customer' }).waitFor()
  await page.getByRole('button', { name: 'Next: Device Details' }).click()

  // 2: a device of a manufacturer and a pattern drawn through 0, 4 and 8. Other tests may have added
  // manufacturers without devices, so the one taken is one that has some.
  let withDevices = null
  for (const m of asList(await apiGet(page, '/admin/manufacturers'))) {
    if (asList(await apiGet(page, `/admin/manufacturers/${encodeURIComponent(m.id)}/devices`)).length > 0) {
      withDevices = m
      break
    }
  }
  assert.ok(withDevices, 'the demo has a manufacturer with devices')
  const maker = page.getByLabel('Manufacturer')
  await maker.selectOption({ value: withDevices.id })
  const device = page.getByLabel('Device / Model')
  await page.waitForFunction((el) => el && !el.disabled && el.options.length > 1, await device.elementHandle())
  await device.selectOption({ index: 1 })
  await page.getByRole('button', { name: 'Pattern Lock' }).click()
  await page.getByRole('button', { name: 'Click to draw pattern lock' }).click()
  const grid = page.getByRole('img', { name: 'Pattern grid' })
  const box = await grid.boundingBox()
  const at = (dot) => [box.x + 48 + 64 * (dot % 3), box.y + 48 + 64 * Math.floor(dot / 3)]
  await page.mouse.move(...at(0))
  await page.mouse.down()
  for (const dot of [4, 8]) await page.mouse.move(...at(dot), { steps: 8 })
  await page.mouse.up()
  await page.getByText('0 → 4 → 8').waitFor()
  await page.screenshot({ path: `${shotsDir}/tickets-pattern.png` })
  await page.getByRole('button', { name: 'Save Pattern' }).click()
  await page.getByRole('button', { name: 'Pattern set (3 points)' }).waitFor()
  await page.getByRole('button', { name: 'Next: Service & Pricing' }).click()

  // 3: the issue, a part from the catalogue, a charge, and a part nobody stocks.
  const next = page.getByRole('button', { name: 'Next: Pricing & Assign' })
  assert.equal(await next.isDisabled(), true)
  await page.getByLabel('Problem Description *').fill('Screen flickers after a drop')
  const parts = page.getByRole('region', { name: 'Parts & Products Used' })
  await page.getByLabel('Search parts').fill(part.name)
  await page.getByRole('list', { name: 'Products found' }).getByRole('button', { name: new RegExp(escaped(part.name)) }).first().click()
  await parts.getByRole('row').nth(1).waitFor()
  await page.getByLabel('Add charge').selectOption({ index: 1 })
  await page.getByRole('region', { name: 'Misc Charges' }).getByText('Charges Total').waitFor()
  await page.getByLabel('Search parts').fill('battery')
  await page.getByRole('dialog').waitFor()
  await page.screenshot({ path: `${shotsDir}/tickets-vendor-drawer.png` })
  await page.keyboard.press('Escape')
  await page.getByRole('dialog').waitFor({ state: 'hidden' })
  await page.screenshot({ path: `${shotsDir}/tickets-wizard-parts.png`, fullPage: true })
  await next.click()

  // 4: the estimate follows the parts and the charge; create.
  const estimate = Number(await page.getByLabel(/Estimated Cost/).inputValue())
  assert.ok(estimate > 0, 'the estimate is the parts and charges')
  await page.screenshot({ path: `${shotsDir}/tickets-wizard-pricing.png`, fullPage: true })
  const created = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/v1/admin/tickets' && r.request().method() === 'POST')
  await page.getByRole('button', { name: 'Create Ticket' }).click()
  const ticket = (await (await created).json()).data
  assert.equal(ticket.lockType, 'pattern')
  assert.equal(ticket.customerName, customer.name)
  assert.ok(ticket.customerId, 'the picked customer is linked')
  assert.deepEqual(ticket.products.map((p) => p.productId), [part.id])
  await page.getByText('Ticket created').waitFor()
  await page.getByRole('heading', { name: 'Repair Tickets' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/tickets-list.png`, fullPage: true })
  assert.equal(await openTickets(page), openBefore + 1, 'the new ticket counts as open')
  await page.goto(baseUrl + '/admin/tickets')

  // The list never carries the lock; the dialog masks it until asked.
  const listed = await apiGet(page, '/admin/tickets?limit=50')
  assert.ok(!JSON.stringify(listed).includes('0-4-8'))
  await page.getByRole('button', { name: new RegExp(ticket.ticketNumber) }).click()
  const dialog = page.getByRole('dialog', { name: ticket.ticketNumber })
  await dialog.getByText('Pattern Lock · 3 points').waitFor()
  await dialog.getByRole('button', { name: 'Show' }).click()
  await dialog.getByText('Pattern Lock 0-4-8').waitFor()

  // Part of the money, the refused completion, the rest, the completion.
  await dialog.getByRole('button', { name: 'Collect Payment' }).click()
  await dialog.getByLabel('Amount to collect').fill('1')
  await dialog.getByRole('button', { name: 'Collect', exact: true }).click()
  await page.getByText(/^Collected \$1\.00$/).waitFor()
  await dialog.getByRole('button', { name: 'Completed' }).click()
  await dialog.getByRole('alert').filter({ hasText: 'Cannot mark as Completed — outstanding balance of' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/tickets-detail-refused.png` })
  await dialog.getByRole('button', { name: 'Collect Payment' }).click()
  await dialog.getByRole('button', { name: 'Mark Fully Paid' }).click()
  await dialog.getByText('Fully Paid').waitFor()
  const completed = page.waitForResponse((r) => r.url().endsWith(`/admin/tickets/${ticket.id}`) && r.request().method() === 'PATCH')
  await dialog.getByRole('button', { name: 'Completed' }).click()
  assert.equal((await completed).status(), 200)
  await dialog.getByRole('alert').waitFor({ state: 'detached' })

  // The receipt, without the lock.
  const [receipt] = await Promise.all([page.waitForEvent('popup'), dialog.getByRole('button', { name: 'Print Receipt' }).click()])
  await receipt.waitForLoadState()
  const printed = await receipt.content()
  assert.ok(printed.includes(ticket.ticketNumber))
  assert.ok(printed.includes('REPAIR TICKET'))
  assert.ok(!printed.includes('0-4-8'), 'the receipt leaves the lock out')
  await receipt.screenshot({ path: `${shotsDir}/tickets-receipt.png`, fullPage: true })
  await receipt.close()
  // The footer's button, not the corner cross.
  await dialog.getByRole('button', { name: 'Close', exact: true }).first().click()

  // The dashboard counted it while it was open; the invoices list shows it as a repair.
  const openNow = await openTickets(page)
  assert.equal(openNow, openBefore, 'completed, it no longer counts as open')
  const unified = await apiGet(page, '/admin/orders/unified?type=repair&limit=50')
  const row = unified.data.find((r) => r.invoiceNumber === ticket.ticketNumber)
  assert.ok(row, 'the invoices list has the ticket')
  assert.equal(row.status, 'Completed')
  await page.goto(baseUrl + '/admin/orders')
  await page.getByText(ticket.ticketNumber).first().waitFor()
})

test('a technician works only their own tickets and cannot delete; a PATCH without the code is refused', async () => {
  const page = await slowPage()
  await signIn(page, demo.technician)
  const me = (await session(page)).user
  await page.goto(baseUrl + '/admin/tickets')
  await page.getByRole('heading', { name: 'My Assigned Tickets' }).waitFor()
  const mine = await apiGet(page, '/admin/tickets?limit=50')
  assert.ok(mine.total > 0, 'the demo assigns tickets to the technician')
  for (const t of mine.data) assert.equal(String(t.assignedUserId), String(me.id))
  const cards = page.getByRole('list', { name: 'Tickets' }).getByRole('listitem')
  await cards.first().waitFor()
  assert.equal(await cards.count(), mine.data.length)
  await cards.first().getByRole('button').click()
  const dialog = page.getByRole('dialog')
  await dialog.getByText('Payment Summary').waitFor()
  assert.equal(await dialog.getByRole('button', { name: 'Delete Ticket' }).count(), 0)
  await page.screenshot({ path: `${shotsDir}/tickets-technician.png` })

  const cashier = await slowPage()
  await signIn(cashier, demo.cashier)
  const { token } = await session(cashier)
  const res = await cashier.request.patch(api(`/admin/tickets/${mine.data[0].id}`), {
    headers: { Authorization: `Bearer ${token}` },
    data: { status: 'Delivered' },
  })
  assert.equal(res.status(), 403)
})
