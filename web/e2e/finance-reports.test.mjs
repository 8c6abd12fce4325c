// The studio's money pages: the owner lands on the finance dashboard, shows it in euros for this week,
// reads the team overview of the milestone project (its milestones counted once) and its CSV back, narrows
// the receivables aging to custom dates, takes the tax summary of all time as a PDF; an employee holding
// only "view_ar_aging" sees the aging alone.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, mkdtempSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { launch, newPage, baseUrl, shotsDir, signIn, uniqueEmail, pageApi, downloadedCsv } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'
const localDay = (days) => {
  const d = new Date(Date.now() + days * 86_400_000)
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`
}

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const card = (page, name) => page.getByRole('group', { name })

test('the owner reads the dashboard and the three finance reports', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await page.waitForURL((url) => url.pathname === '/admin/finance/dashboard')
  await page.getByRole('heading', { name: 'Finance & Projects Dashboard' }).waitFor()
  await card(page, 'Revenue (This Month)').waitFor()

  await page.getByLabel('Display currency').selectOption('EUR')
  await page.getByLabel('Period').selectOption('weekly')
  await card(page, 'Revenue (This Week)').waitFor()
  for (const name of ['Revenue (This Week)', 'Budget Remaining', 'Earnings (After Salaries)'])
    assert.match(await card(page, name).getByTestId('card-value').textContent(), /€/, name)
  await card(page, 'Transportation Deductions').waitFor()
  await page.getByText('Salary Trend').waitFor()
  await page.screenshot({ path: `${shotsDir}/finance-dashboard.png` })

  // Team overview: the milestone project's revenue is the list's total, which holds its milestones already.
  const listed = await pageApi(page, 'GET', '/admin/projects')
  const clinic = listed.body.data.find((p) => p.name === 'Clinic Booking Website')
  assert.ok(clinic.milestoneIncomeUSD > 0)
  await page.goto(`${baseUrl}/admin/finance/reports`)
  await page.getByRole('heading', { name: 'Finance Reports' }).waitFor()
  const table = page.getByRole('table', { name: 'Per Store / Project Breakdown' })
  await table.getByText('Clinic Booking Website').waitFor()
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export CSV' }).click()])
  assert.match(download.suggestedFilename(), /^team-overview-\d{4}-\d{2}-\d{2}\.csv$/)
  const file = join(mkdtempSync(join(tmpdir(), 'finance-e2e-')), download.suggestedFilename())
  const lines = (await downloadedCsv(download, file)).split('\n')
  const header = lines[0].split(',')
  assert.equal(header[0], 'Acc Code')
  const row = lines.find((l) => l.includes('Clinic Booking Website')).split(',')
  assert.equal(row[header.indexOf('Total Revenue')], clinic.totalIncome.toFixed(2))
  assert.equal(row[header.indexOf('Date From')], 'All Time')

  // AR aging over custom dates: only the rows dated from a fortnight ago count.
  await page.getByRole('tab', { name: 'AR Aging' }).click()
  await card(page, 'Total Outstanding').waitFor()
  const aging = await pageApi(page, 'GET', '/admin/reports/ar-aging')
  const from = localDay(-14)
  const recent = aging.body.data.rows.filter((r) => r.incomeDate.slice(0, 10) >= from)
  assert.ok(recent.length < aging.body.data.rows.length)
  await page.getByRole('button', { name: 'Custom' }).click()
  await page.getByLabel('From date').fill(from)
  const count = recent.length
  await page.getByRole('table', { name: 'Outstanding entries' }).locator('tbody tr').nth(count - 1).waitFor()
  assert.equal(await page.getByRole('table', { name: 'Outstanding entries' }).locator('tbody tr').count(), count)

  // Tax summary of all time, saved as a PDF.
  await page.getByRole('tab', { name: 'Tax Summary' }).click()
  await page.getByRole('button', { name: 'All Time' }).click()
  await card(page, 'Total Tax Collected').waitFor()
  const [pdf] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'PDF' }).click()])
  assert.match(pdf.suggestedFilename(), /^tax-summary-\d{4}-\d{2}-\d{2}\.pdf$/)
  const saved = join(mkdtempSync(join(tmpdir(), 'finance-e2e-')), 'tax.pdf')
  await pdf.saveAs(saved)
  assert.ok(readFileSync(saved).subarray(0, 5).toString() === '%PDF-')
  await page.getByRole('button', { name: 'PDF' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/finance-tax-summary.png` })
  await page.context().close()
})

test('an employee holding only the aging code sees only AR Aging', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const email = uniqueEmail('aging')
  const made = await pageApi(page, 'POST', '/admin/staff', {
    fullName: 'Aging Reader',
    email,
    password: 'Aging-pass-1',
    role: 'staff',
    permissionCodes: ['view_ar_aging'],
  })
  assert.equal(made.status, 201, JSON.stringify(made.body))
  await page.context().close()

  const employee = await newPage(browser)
  await signIn(employee, email, 'Aging-pass-1')
  await employee.goto(`${baseUrl}/admin/finance/reports`)
  await employee.getByRole('heading', { name: 'Finance Reports' }).waitFor()
  await card(employee, 'Total Outstanding').waitFor()
  const tabs = await employee.getByRole('tab').allTextContents()
  assert.deepEqual(tabs, ['AR Aging'])
  await employee.context().close()
})
