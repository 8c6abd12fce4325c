// The demo studio's project pages: the owner reads the online store's Total Revenue under "All",
// "Monthly" and a custom range, in euros and in exact form, against the seeded sales below, and downloads
// the overview as a PDF; the project manager (no "manage_milestones") sees no milestone income on the
// website project; an employee without "manage_projects" is refused the page and its request.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, demoPassword, shotsDir, signIn, uniqueEmail, pageApi, scaled } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'
const projectManager = 'pm@demo.tolvaro.test'
const eurPerUsd = 0.862 // the server's rate stand-in

// The store's seeded sales: days before the seeding day, amount, currency.
const sales = [
  [2, 1200, 'USD'],
  [5, 850, 'EUR'],
  [12, 2400, 'USD'],
  [20, 1500, 'EUR'],
  [26, -300, 'USD'],
  [35, 3100, 'USD'],
  [41, 2000, 'EUR'],
  [48, 900, 'USD'],
  [55, 1250, 'EUR'],
  // and an earlier import of three
  [8, 640, 'USD'],
  [15, 410, 'USD'],
  [32, 720, 'EUR'],
]
const euros = (keep) =>
  '€' +
  sales
    .filter(([days]) => keep(days))
    .reduce((sum, [, amount, currency]) => sum + (currency === 'EUR' ? amount : amount * eurPerUsd), 0)
    .toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })
const daysAgo = (days) => new Date(Date.now() - days * 86_400_000).toISOString().slice(0, 10)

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

const revenue = (page) => page.getByRole('region', { name: 'Total Revenue' }).getByTestId('card-value')

async function expectRevenue(page, text) {
  await page.getByRole('region', { name: 'Total Revenue' }).getByText(text, { exact: true }).waitFor()
  assert.equal(await revenue(page).textContent(), text)
}

test('the owner reads the store in euros over three periods and downloads the PDF', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const id = await projectId(page, 'Northwind Online Store')
  await page.goto(`${baseUrl}/admin/projects/${id}`)
  await page.getByRole('heading', { name: 'Northwind Online Store' }).waitFor()
  await page.getByText('E-commerce · #ACC-001 · Own web shop · Northwind Home Goods').waitFor()

  await page.getByLabel('Display in').selectOption('EUR')
  await page.getByRole('button', { name: 'Show exact amounts' }).click()
  await expectRevenue(page, euros(() => true))
  await page.screenshot({ path: `${shotsDir}/projects-store-all.png`, fullPage: true })

  await page.getByRole('button', { name: 'Monthly' }).click()
  await expectRevenue(page, euros((days) => days <= 29))

  await page.getByRole('button', { name: 'Custom' }).click()
  await page.getByLabel('From', { exact: true }).fill(daysAgo(50))
  await page.getByLabel('To', { exact: true }).fill(daysAgo(30))
  await expectRevenue(page, euros((days) => days >= 30 && days <= 50))
  await page.getByText('Expenses by Category').waitFor()
  await page.screenshot({ path: `${shotsDir}/projects-store-custom.png`, fullPage: true })

  // The picture of the overview is drawn in the page: seconds on a busy machine, so the wait is longer.
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: scaled(60_000) }),
    page.getByRole('button', { name: 'PDF' }).click(),
  ])
  assert.equal(download.suggestedFilename(), `pl-Northwind Online Store-${new Date().toISOString().slice(0, 10)}.pdf`)
  await page.getByRole('button', { name: 'PDF' }).waitFor()
})

test('milestone income shows for the owner and not for the project manager', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const id = await projectId(page, 'Clinic Booking Website')
  await page.goto(`${baseUrl}/admin/projects/${id}`)
  await page.getByRole('heading', { name: 'Clinic Booking Website' }).waitFor()
  await page.getByRole('button', { name: 'Show exact amounts' }).click()
  const completed = 1500 + 1200 / eurPerUsd
  await expectRevenue(page, '$' + completed.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 }))

  const pm = await newPage(browser)
  await signIn(pm, projectManager)
  await pm.goto(`${baseUrl}/admin/projects/${id}`)
  await pm.getByRole('heading', { name: 'Clinic Booking Website' }).waitFor()
  await pm.getByRole('button', { name: 'Show exact amounts' }).click()
  await expectRevenue(pm, '$0.00')
  await pm.screenshot({ path: `${shotsDir}/projects-website-pm.png`, fullPage: true })
})

test('an employee without manage_projects is refused the page and the P&L', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const id = await projectId(page, 'Northwind Online Store')
  const email = uniqueEmail('bookkeeper')
  const made = await pageApi(page, 'POST', '/admin/staff', {
    fullName: 'Bo Bookkeeper',
    email,
    password: demoPassword,
    role: 'staff',
    permissionCodes: ['manage_budgets'],
  })
  assert.equal(made.status, 201)

  const staff = await newPage(browser)
  await signIn(staff, email)
  await staff.goto(`${baseUrl}/admin/projects/${id}`)
  await staff.getByText('Access Denied').first().waitFor()
  assert.equal(await staff.getByRole('heading', { name: 'Northwind Online Store' }).count(), 0)
  const pl = await pageApi(staff, 'GET', `/admin/projects/${id}/pl?groupBy=monthly`)
  assert.equal(pl.status, 403)
})
