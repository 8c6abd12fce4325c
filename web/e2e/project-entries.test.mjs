// The demo studio's project tabs as the owner: an expense in euros raises the store's Total COGS by its
// dollars and goes again; a milestone project's status button walks its cycle while progress and the
// payment schedule follow; the call-center template is downloaded and imported, and a talk time edited;
// an SEO entry shows its extra fields in their columns; the closed project's "Add Expense" is disabled.
// The project manager has no "Milestones" tab and the server refuses the list. Each run writes on days
// and names of its own, so that runs side by side do not meet.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pageApi } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'
const projectManager = 'pm@demo.tolvaro.test'
const eurPerUsd = 0.862 // the server's rate stand-in
const run = Math.random().toString(36).slice(2, 8)
// A day of this run's own, years back: no seeded entry and no other run's lands on it.
const ownDay = (year) => `${year}-${String(1 + Math.floor(Math.random() * 12)).padStart(2, '0')}-${String(1 + Math.floor(Math.random() * 28)).padStart(2, '0')}`
const money = (n) => '$' + n.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function projectId(page, name) {
  const list = await pageApi(page, 'GET', '/admin/projects')
  assert.equal(list.status, 200)
  const project = list.body.data.find((p) => p.name === name)
  assert.ok(project, `no project "${name}"`)
  return project.id
}

async function openTab(page, name, tab) {
  const id = await projectId(page, name)
  await page.goto(`${baseUrl}/admin/projects/${id}?tab=${tab}`)
  await page.getByRole('heading', { name }).waitFor()
  return id
}

async function onlyDay(page, day) {
  await page.getByRole('button', { name: 'Custom' }).click()
  await page.getByLabel('From', { exact: true }).fill(day)
  await page.getByLabel('To', { exact: true }).fill(day)
}

const cogs = (page) => page.getByRole('region', { name: 'Total COGS' }).getByTestId('card-value')

test('an expense in euros raises the store COGS by its dollars and is deleted again', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await openTab(page, 'Northwind Online Store', 'expenses')
  await page.getByRole('button', { name: 'Show exact amounts' }).click()
  const day = ownDay(2001)
  await onlyDay(page, day)
  await page.getByText('No expense entries for the selected period.').waitFor()
  assert.equal(await cogs(page).textContent(), '$0.00')

  const title = `Translator ${run}`
  await page.getByRole('button', { name: 'Add Expense' }).click()
  const dialog = page.getByRole('dialog')
  await dialog.getByLabel('Title *').fill(title)
  await dialog.getByLabel('Currency').selectOption('EUR')
  await dialog.getByLabel('Amount *').fill('100')
  await dialog.getByText('≈ $116.0093 USD').waitFor()
  await dialog.getByLabel('Date *').fill(day)
  await dialog.getByLabel('Category').selectOption({ label: 'Advertising' })
  await dialog.getByRole('button', { name: 'Add' }).click()
  await page.getByText('Expense added').waitFor()
  const card = page.getByRole('listitem', { name: title })
  await card.getByText(`${day} · Advertising`).waitFor()
  await card.getByText('€100.00').waitFor()
  await page.getByRole('region', { name: 'Total COGS' }).getByText(money(100 / eurPerUsd), { exact: true }).waitFor()
  await page.getByTestId('expenses-line').filter({ hasText: /^1 of \d+ entries · Total: \$116\.01$/ }).waitFor()
  await page.screenshot({ path: `${shotsDir}/project-expenses.png`, fullPage: true })

  await card.getByRole('button', { name: `Delete ${title}` }).click()
  await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Expense deleted').waitFor()
  await page.getByText('No expense entries for the selected period.').waitFor()
  await page.getByRole('region', { name: 'Total COGS' }).getByText('$0.00', { exact: true }).waitFor()
})

test('the status button walks a milestone through its cycle; progress and schedule follow', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  // The seeded website's schedule, in the studio's dollars.
  await openTab(page, 'Clinic Booking Website', 'milestones')
  await page.getByTestId('payment-schedule').getByText('$2,892.11', { exact: true }).waitFor()
  assert.equal(await page.getByTestId('payment-schedule').textContent(), '$2,892.11 / $7,192.11 collected')
  assert.equal(await page.getByTestId('milestone-progress').textContent(), '2/4 completed · 50%')

  // A project of this run's own with the same steps, so that other runs click nothing of it.
  const name = `Portal build ${run}`
  const made = await pageApi(page, 'POST', '/admin/projects', { name, category: 'web_development', status: 'Active' })
  assert.equal(made.status, 201)
  const id = made.body.data.id
  for (const step of [
    { title: 'Discovery', status: 'Completed', amount: 1500, currency: 'USD', amountInUSD: 1500 },
    { title: 'Design', status: 'Completed', amount: 1200, currency: 'EUR', amountInUSD: 1200 / eurPerUsd },
    { title: 'Calendar', status: 'In Progress', amount: 2500, currency: 'USD', amountInUSD: 2500 },
    { title: 'Launch', status: 'Pending', amount: 1800, currency: 'USD', amountInUSD: 1800 },
  ])
    assert.equal((await pageApi(page, 'POST', `/admin/projects/${id}/milestones`, step)).status, 201)
  await page.goto(`${baseUrl}/admin/projects/${id}?tab=milestones`)
  const calendar = page.getByRole('listitem', { name: 'Calendar' })
  await calendar.getByText('In Progress').waitFor()
  const cycle = [
    ['Completed', '3/4 completed · 75%', '$5,392.11 / $7,192.11 collected'],
    ['Pending', '2/4 completed · 50%', '$2,892.11 / $7,192.11 collected'],
    ['In Progress', '2/4 completed · 50%', '$2,892.11 / $7,192.11 collected'],
  ]
  for (const [status, progress, schedule] of cycle) {
    await calendar.getByRole('button', { name: 'Change status of Calendar' }).click()
    await calendar.getByText(status, { exact: true }).waitFor()
    await page.getByTestId('milestone-progress').getByText(progress).waitFor()
    assert.equal(await page.getByTestId('payment-schedule').textContent(), schedule)
  }
  await page.screenshot({ path: `${shotsDir}/project-milestones.png`, fullPage: true })
  assert.equal((await pageApi(page, 'DELETE', `/admin/projects/${id}`)).status, 200)
})

test('the call-center template imports as one entry whose amount shows, and a talk time is edited', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const id = await openTab(page, 'Helpline Outsourcing', 'sales')
  await page.getByRole('heading', { name: 'Call Center Entries' }).waitFor()
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Template' }).click()])
  assert.equal(download.suggestedFilename(), 'call-center-entries-template.xlsx')
  const file = `${shotsDir}/call-center-${run}.xlsx`
  await download.saveAs(file)
  await page.getByLabel('Import file').setInputFiles(file)
  await page.getByText('1 entries imported').waitFor()
  await onlyDay(page, '2026-06-01')
  const imported = page.getByRole('row').filter({ hasText: '2026-06-01' }).first()
  await imported.getByText('$150.00').waitFor()
  await imported.getByText('05:00:00').waitFor() // the sample's 300 talk minutes

  // An entry on a day of this run's own, its talk time edited.
  const day = ownDay(2002)
  const made = await pageApi(page, 'POST', `/admin/projects/${id}/call-center-entries`, { entryDate: day, calls: 9, talkMinutes: 10 })
  assert.equal(made.status, 201)
  await page.reload()
  await page.getByRole('heading', { name: 'Call Center Entries' }).waitFor()
  await onlyDay(page, day)
  const row = page.getByRole('row').filter({ hasText: day })
  await row.getByText('00:10:00').waitFor()
  await row.getByRole('button', { name: /^Edit/ }).click()
  const dialog = page.getByRole('dialog', { name: 'Edit Entry' })
  await dialog.getByLabel('Talk (minutes)').fill('95')
  await dialog.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Entry updated').waitFor()
  await row.getByText('01:35:00').waitFor()
  await page.screenshot({ path: `${shotsDir}/project-call-center.png`, fullPage: true })
})

test('an SEO entry shows its extra fields in their columns', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await openTab(page, 'Lakeside Dental SEO', 'sales')
  await page.getByRole('heading', { name: 'SEO Entries' }).waitFor()
  // The seeded months under the three statuses.
  for (const status of ['Recorded', 'Paid', 'Pending']) await page.getByRole('cell', { name: status, exact: true }).first().waitFor()

  const day = ownDay(2003)
  const keywords = `implants ${run}`
  await page.getByRole('button', { name: 'Add Entry' }).click()
  const dialog = page.getByRole('dialog', { name: 'Add SEO Entry' })
  await dialog.getByLabel('Title *').fill(`Audit ${run}`)
  await dialog.getByLabel('Date *').fill(day)
  await dialog.getByLabel('Amount *').fill('500')
  await dialog.getByLabel('Keyword(s)').fill(keywords)
  await dialog.getByLabel('Target Ranking').fill('2')
  await dialog.getByRole('button', { name: 'Add Entry' }).click()
  await page.getByText('Entry added').waitFor()
  await onlyDay(page, day)
  const row = page.getByRole('row').filter({ hasText: keywords })
  const headers = await page.getByRole('columnheader').allTextContents()
  const cells = await row.getByRole('cell').allTextContents()
  const cell = (header) => cells[headers.indexOf(header)]
  assert.equal(cell('Keyword(s)'), keywords)
  assert.equal(cell('Current Ranking'), '—')
  assert.equal(cell('Target Ranking'), '2')
  assert.equal(cell('Amount'), '$500.00')
  assert.equal(cell('Status'), 'Recorded')
})

test('the closed project disables Add Expense; the project manager has no Milestones tab', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await openTab(page, 'Riverside Gym Promo Video', 'expenses')
  const add = page.getByRole('button', { name: 'Add Expense' })
  assert.equal(await add.isDisabled(), true)
  await page.getByTestId('closed-guard').hover()
  await page.getByRole('tooltip').getByText('Project is closed').waitFor()
  assert.equal(await page.getByRole('button', { name: 'Delete Camera rental' }).isDisabled(), true)

  const pm = await newPage(browser)
  await signIn(pm, projectManager)
  const id = await openTab(pm, 'Clinic Booking Website', 'milestones')
  await pm.getByRole('tab', { name: 'Expenses' }).waitFor()
  assert.equal(await pm.getByRole('tab', { name: 'Milestones' }).count(), 0)
  assert.equal(await pm.getByRole('tab', { name: 'Overview' }).getAttribute('aria-selected'), 'true')
  assert.equal((await pageApi(pm, 'GET', `/admin/projects/${id}/milestones`)).status, 403)
})
