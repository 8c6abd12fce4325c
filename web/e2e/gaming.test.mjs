// The snooker club as its owner meets the lounge pages: signing in lands on the snooker dashboard, a
// quick start on "Table 1" for a typed name shows on its tile with the time elapsed; the owner dashboard
// sends the club owner on to the lounge's own dashboard; a gaming ticket for a customer and a rate both
// added inline prints its card and counts down in the list.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, pathOf, signIn } from './lib.mjs'

const clubOwner = 'club@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

test('the club owner lands on the snooker dashboard and quick-starts Table 1 for a typed name', async () => {
  const page = await newPage(browser)
  await signIn(page, clubOwner)
  await page.waitForURL((url) => url.pathname === '/admin/snooker/dashboard')
  await page.getByRole('heading', { name: 'Snooker Dashboard' }).waitFor()
  const menu = page.getByRole('navigation', { name: 'Main menu' })
  await menu.getByRole('link', { name: 'Snooker Dashboard' }).waitFor()
  const tile = page.getByRole('article', { name: 'Table 1' })
  await tile.getByRole('button', { name: 'Start Session' }).click()
  const dialog = page.getByRole('dialog', { name: 'Start Session' })
  await dialog.getByPlaceholder('Search customer...').fill('Walk-in Wally')
  await dialog.getByPlaceholder('Optional').fill('first visit')
  await dialog.getByRole('button', { name: 'Start Session' }).click()
  await page.getByText('Session started').waitFor()
  await dialog.waitFor({ state: 'hidden' })
  await tile.getByText('Walk-in Wally').waitFor()
  await tile.getByText('0m elapsed').waitFor()
  await tile.getByRole('button', { name: 'Manage Session' }).waitFor()
  await page.getByRole('row').filter({ hasText: 'Walk-in Wally' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/gaming-snooker-dashboard.png` })

  // An owner who runs one business is sent on from the owner dashboard to the lounge's own.
  await page.goto(baseUrl + '/admin')
  await page.waitForURL((url) => url.pathname === '/admin/snooker/dashboard')
  await page.getByRole('heading', { name: 'Snooker Dashboard' }).waitFor()
})

test('a ticket for a customer and a rate added inline prints its card and counts down', async () => {
  const page = await newPage(browser)
  await signIn(page, clubOwner)
  await page.goto(baseUrl + '/admin/gaming-tickets')
  await page.getByRole('heading', { name: 'Gaming Tickets' }).waitFor()
  await page.getByRole('button', { name: 'Create Ticket' }).click()
  const dialog = page.getByRole('dialog', { name: 'Create Gaming Ticket' })
  await dialog.getByPlaceholder('Search customer by name/phone, or leave blank for walk-in').fill('Nora Newcomer')
  await dialog.getByRole('button', { name: 'Add new customer' }).click()
  const customer = page.getByRole('dialog', { name: 'Add New Customer' })
  assert.equal(await customer.getByPlaceholder('Customer name').inputValue(), 'Nora Newcomer')
  await customer.getByRole('button', { name: 'Add Customer' }).click()
  await page.getByText('Customer added').waitFor()
  await dialog.getByText('Nora Newcomer').waitFor()

  await dialog.getByLabel('Ticket Name *').fill('Nora <b>Night</b>')
  await dialog.getByLabel('Number of Users').fill('2')
  await dialog.getByRole('button', { name: 'Add new' }).click()
  const rate = page.getByRole('dialog', { name: 'Add New Duration / Rate' })
  await rate.getByLabel('Label *').fill('Quick 45')
  await rate.getByLabel('Duration (minutes) *').fill('45')
  await rate.getByLabel('Price *').fill('350')
  await rate.getByRole('button', { name: 'Add Rate' }).click()
  await page.getByText('Rate added').waitFor()
  assert.equal(await dialog.getByLabel('Duration *').locator('option:checked').textContent(), 'Quick 45')
  assert.equal(await dialog.getByLabel('Amount *').inputValue(), '350')
  await dialog.getByText('Session will run for 45m from the moment the ticket is created.').waitFor()

  // A negative amount is refused with the server's reason below the toast's own text.
  await dialog.getByLabel('Amount *').fill('-50')
  await dialog.getByRole('button', { name: 'Create Ticket' }).click()
  await page.locator('[data-sonner-toast]').filter({ hasText: 'Failed to create ticket' }).getByText('Amount must not be negative').waitFor()
  await dialog.getByLabel('Amount *').fill('350')

  const popupOpened = page.waitForEvent('popup')
  await dialog.getByRole('button', { name: 'Create Ticket' }).click()
  const toastText = await page.getByText(/^Ticket GT-\d{5} created$/).textContent()
  const number = toastText.split(' ')[1]
  const popup = await popupOpened
  await popup.getByText(number).first().waitFor()
  await popup.getByText('Nora <b>Night</b>').waitFor()
  await popup.getByText('Nora Newcomer').waitFor()
  await popup.getByText('45 min').waitFor()
  await popup.screenshot({ path: `${shotsDir}/gaming-ticket-card.png` })
  await popup.close()

  const row = page.getByRole('row').filter({ hasText: number })
  await row.getByText('Nora Newcomer').waitFor()
  await row.getByText('45m', { exact: true }).waitFor()
  const left = row.getByText(/^\d\d:\d\d$/)
  const first = await left.textContent()
  assert.match(first, /^4[45]:\d\d$/)
  await page.waitForFunction(
    ({ number, first }) => {
      const cells = [...document.querySelectorAll('tr')].find((r) => r.textContent.includes(number))?.querySelectorAll('td')
      const text = cells?.[6]?.textContent
      return text && text !== first && /^\d\d:\d\d$/.test(text)
    },
    { number, first },
  )
  await page.screenshot({ path: `${shotsDir}/gaming-tickets.png` })
})
