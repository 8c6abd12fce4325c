// Payroll as the owner meets it: the demo cashier's last month previewed, generated, marked "Paid" and
// printed (the popup shows the name as text); the same month refused with the server's text; a bulk run
// refused for a month already paid, then made for this month and its slips viewed; both runs deleted.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December']
const now = new Date()
const thisMonth = { name: MONTHS[now.getMonth()], year: now.getFullYear() }
const lastMonth = { name: MONTHS[(now.getMonth() + 11) % 12], year: now.getMonth() === 0 ? now.getFullYear() - 1 : now.getFullYear() }
const monthBeforeLast = {
  name: MONTHS[(now.getMonth() + 10) % 12],
  year: now.getMonth() <= 1 ? now.getFullYear() - 1 : now.getFullYear(),
}

async function pick(scope, page, comboboxName, optionName) {
  await scope.getByRole('combobox', { name: comboboxName }).click()
  await page.getByRole('option', { name: optionName, exact: true }).click()
}

async function chooseMonth(scope, page, month) {
  await pick(scope, page, 'Month', month.name)
  await pick(scope, page, 'Year', String(month.year))
}

test('the owner generates, pays and prints a payslip, and runs a month for everyone', async () => {
  const page = await newPage(browser)
  page.setDefaultTimeout(scaled(30_000))
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/payroll')
  await page.getByRole('heading', { name: 'Payroll', exact: true }).waitFor()
  await page.getByText('Preview and generate payslips per employee, on any period').waitFor()

  // One employee's last month.
  const card = page.getByRole('region', { name: 'Generate a Payslip' })
  const previewButton = card.getByRole('button', { name: 'Preview', exact: true })
  assert.equal(await previewButton.isDisabled(), true, 'no preview before an employee is chosen')
  await pick(card, page, 'Employee', 'Casey Cashier')
  await chooseMonth(card, page, lastMonth)
  await previewButton.click()
  await card.getByText('Preview only — nothing is saved or visible to the employee until you click Generate Payslip.').waitFor()
  const frame = page.frameLocator('iframe[title="Payslip preview"]')
  await frame.locator('.value').first().waitFor()
  assert.equal(await frame.locator('.value').first().innerText(), 'Casey Cashier')
  assert.equal(await frame.locator('.badge').innerText(), `${lastMonth.name} ${lastMonth.year}`)
  await page.screenshot({ path: `${shotsDir}/payroll-preview.png`, fullPage: true })

  await card.getByRole('button', { name: 'Generate Payslip' }).click()
  await page.getByText('Payslip generated').waitFor()
  assert.equal(await page.locator('iframe[title="Payslip preview"]').count(), 0)

  // The newest slip comes first: mark it paid.
  const slip = page.getByRole('article', { name: 'Payslip of Casey Cashier' }).first()
  await slip.getByText('Pending').waitFor()
  await slip.getByRole('button', { name: 'Edit payslip of Casey Cashier' }).click()
  await pick(slip, page, 'Status', 'Paid')
  await slip.getByLabel('Notes').fill('Paid by bank transfer')
  await slip.getByRole('button', { name: 'Save' }).click()
  await page.getByText('Payslip updated').waitFor()
  await slip.getByText('Notes: Paid by bank transfer').waitFor()
  await slip.getByText('Paid', { exact: true }).waitFor()

  // Its print shows the name as text.
  const [popup] = await Promise.all([page.waitForEvent('popup'), slip.getByRole('button', { name: 'Download' }).click()])
  await popup.locator('.value').first().waitFor()
  assert.equal(await popup.title(), `Payslip – ${lastMonth.name} ${lastMonth.year}`)
  assert.equal(await popup.locator('.value').first().innerText(), 'Casey Cashier')
  assert.equal(await popup.locator('script').count(), 0)
  await popup.screenshot({ path: `${shotsDir}/payroll-printed-slip.png`, fullPage: true })
  await popup.close()

  // The same period again: the server's refusal.
  await previewButton.click()
  await card.getByRole('button', { name: 'Generate Payslip' }).click()
  const refusal = `Casey Cashier already has a payslip for ${lastMonth.name} ${lastMonth.year}, which covers days of ${lastMonth.name} ${lastMonth.year}`
  await page.getByText(refusal).first().waitFor()

  // A bulk run: refused for the seeded month, made for this one.
  await page.getByRole('button', { name: 'Bulk Monthly Run', exact: true }).click()
  let dialog = page.getByRole('dialog', { name: 'Run Payroll' })
  await dialog.getByText('Generates payslips for all active staff at once. Employees in Training & Nesting status are skipped.').waitFor()
  await chooseMonth(dialog, page, monthBeforeLast)
  await dialog.getByRole('button', { name: 'Run Payroll' }).click()
  await dialog.getByText(`Every active employee already has a payslip for ${monthBeforeLast.name} ${monthBeforeLast.year}`).waitFor()
  await page.screenshot({ path: `${shotsDir}/payroll-run-refused.png` })
  await chooseMonth(dialog, page, thisMonth)
  const [answer] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/v1/admin/payroll/run') && r.request().method() === 'POST'),
    dialog.getByRole('button', { name: 'Run Payroll' }).click(),
  ])
  await page.getByText('Payroll processed successfully').waitFor()
  // Those without a day of attendance this month so far stay listed in the dialog until it is closed.
  const absent = (await answer.json()).data.absentAllPeriod.map((e) => e.name)
  if (absent.length > 0) {
    assert.ok(absent.includes('Taylor Technician'), `the technician clocks no days in the demo: ${absent}`)
    const notice = dialog.getByRole('status')
    for (const name of absent) await notice.getByText(name, { exact: true }).waitFor()
    await page.screenshot({ path: `${shotsDir}/payroll-run-absent.png` })
    await dialog.getByRole('button', { name: 'Done' }).click()
  }
  await dialog.waitFor({ state: 'detached' })

  await page.getByRole('button', { name: /^Bulk Monthly Runs \(3\)/ }).click()
  const runRow = page.getByRole('listitem', { name: `Run ${thisMonth.name} ${thisMonth.year}` })
  await runRow.getByText('Processed by Demo Owner', { exact: false }).waitFor()
  await runRow.getByRole('button', { name: 'View Slips' }).click()
  dialog = page.getByRole('dialog', { name: `Salary Slips — ${thisMonth.name} ${thisMonth.year}` })
  await dialog.getByRole('article', { name: 'Payslip of Sam Staff' }).waitFor()
  await dialog.getByRole('article', { name: 'Payslip of Casey Cashier' }).waitFor()
  await dialog.getByPlaceholder('Search by employee name...').fill('sam')
  assert.equal(await dialog.getByRole('article').count(), 1)
  await page.screenshot({ path: `${shotsDir}/payroll-run-slips.png` })
  await dialog.getByRole('button', { name: 'Close' }).first().click()

  // Both new runs go again, leaving the seeded one.
  for (const month of [thisMonth, lastMonth]) {
    await page.getByRole('button', { name: `Delete ${month.name} ${month.year} run` }).click()
    const confirm = page.getByRole('dialog', { name: 'Delete Payroll Run' })
    await confirm.getByRole('button', { name: 'Delete' }).click()
    await page.getByText('Payroll run deleted').first().waitFor()
    await page.getByRole('listitem', { name: `Run ${month.name} ${month.year}` }).waitFor({ state: 'detached' })
  }
  await page.getByRole('button', { name: /^Bulk Monthly Runs \(1\)/ }).waitFor()
  await page.close()
})
