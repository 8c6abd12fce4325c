// Staff self-service and the noticeboards in the browser: the demo staff member sees today's clock card,
// prints a seeded payslip into its popup, and joins and leaves a training; the owner posts an announcement
// that the staff member then reads (without a delete, which the server refuses too), uploads a document
// and changes the attendance policy in the HRMS tab of the settings.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, shotsDir, demo, signIn, pageApi, baseUrl, contrastOf } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const card = (page, name) => page.getByRole('article', { name, exact: true })

test('the staff member sees today at /staff/attendance and prints a payslip', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.staff)
  await page.goto(baseUrl + '/staff/attendance')
  await page.getByRole('heading', { name: 'My Attendance' }).waitFor()
  const today = page.getByRole('region', { name: "Today's Attendance" })
  await today.getByRole('heading', { name: "Today's Attendance" }).waitFor()
  await today.getByText('Hours', { exact: true }).waitFor()
  await page.getByRole('region', { name: 'Attendance History' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/selfservice-attendance.png`, fullPage: true })

  await page.goto(baseUrl + '/staff/payslips')
  await page.getByRole('heading', { name: 'My Payslips' }).waitFor()
  const slips = await pageApi(page, 'GET', '/admin/payroll/my-slips')
  assert.equal(slips.status, 200)
  assert.ok(slips.body.data.length > 0, 'the demo payroll has a slip for the staff member')
  const slip = slips.body.data[0]
  const first = page.getByRole('article').first()
  await first.waitFor()
  await page.screenshot({ path: `${shotsDir}/selfservice-payslips.png`, fullPage: true })
  const [popup] = await Promise.all([page.context().waitForEvent('page'), first.getByRole('button', { name: /Download/ }).click()])
  await popup.waitForLoadState()
  await popup.getByText('Salary Slip').waitFor()
  await popup.getByText('Sam Staff').waitFor()
  await popup.getByText('Net Pay').waitFor()
  assert.match(await popup.title(), new RegExp(`^Payslip – \\w+ ${slip.year}$`))
  await popup.screenshot({ path: `${shotsDir}/selfservice-payslip-popup.png`, fullPage: true })
  await page.context().close()
})

test('in the dark theme, today\'s row of the history is dark under its coloured texts', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.staff)
  await page.goto(baseUrl + '/staff/attendance')
  const today = page.getByRole('region', { name: "Today's Attendance" })
  await today.getByRole('button', { name: 'Clock In' }).click()
  await today.getByRole('button', { name: 'Clock Out' }).waitFor()
  const row = page.getByRole('region', { name: 'Attendance History' }).getByRole('row').filter({ hasText: 'Today' })
  await row.waitFor()
  // The clock-in time is coloured by how the day went; it must stay readable on the row.
  const { ratio, background } = await contrastOf(row.getByRole('cell').nth(2))
  assert.ok(background < 0.1, `today's row is dark in the dark theme (luminance ${background.toFixed(3)})`)
  assert.ok(ratio >= 3, `the clock-in time reads on today's row (contrast ${ratio.toFixed(2)})`)
  await page.screenshot({ path: `${shotsDir}/selfservice-attendance-dark.png`, fullPage: true })
  await page.context().close()
})

test('the staff member joins a training with seats left and leaves it again; a full one says Full', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.staff)
  await page.goto(baseUrl + '/staff/trainings')
  await page.getByRole('heading', { name: 'Upcoming Trainings' }).waitFor()
  await card(page, 'Fire Safety Drill').getByRole('button', { name: 'Full' }).waitFor()
  assert.ok(await card(page, 'Fire Safety Drill').getByRole('button', { name: 'Full' }).isDisabled())
  await page.getByRole('region', { name: 'Past Trainings' }).getByText('Till and Returns Basics').waitFor()

  const service = card(page, 'Customer Service Excellence')
  const count = async () => {
    const list = await pageApi(page, 'GET', '/admin/trainings')
    return list.body.data.find((t) => t.title === 'Customer Service Excellence').enrolledCount
  }
  const before = await count()
  await service.getByRole('button', { name: 'Enroll' }).click()
  await service.getByRole('button', { name: 'Unenroll' }).waitFor()
  await service.getByText('Enrolled', { exact: true }).waitFor()
  assert.equal(await count(), before + 1)
  await page.screenshot({ path: `${shotsDir}/selfservice-trainings-enrolled.png`, fullPage: true })

  // The server remembers the enrolment across a reload.
  await page.reload()
  await service.getByRole('button', { name: 'Unenroll' }).click()
  await service.getByRole('button', { name: 'Enroll' }).waitFor()
  assert.equal(await count(), before)
  await page.context().close()
})

test('the owner posts an announcement the staff member reads, but may not delete', async () => {
  const title = `Stocktake moved ${Date.now()}`
  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin/announcements')
  await owner.getByRole('heading', { name: 'Announcements' }).waitFor()
  await owner.getByRole('button', { name: /Post Announcement/ }).click()
  const dialog = owner.getByRole('dialog', { name: 'Post Announcement' })
  await dialog.getByLabel('Title *').fill(title)
  await dialog.getByLabel('Content *').fill('The count is on Sunday now.\nBring your badge.')
  await dialog.getByRole('button', { name: 'Post Announcement' }).click()
  await dialog.waitFor({ state: 'detached' })
  await card(owner, title).getByText('Posted by Demo Owner', { exact: false }).waitFor()
  await owner.context().close()

  const page = await newPage(browser)
  await signIn(page, demo.staff)
  await page.goto(baseUrl + '/staff/announcements')
  await page.getByText('Latest updates from management').waitFor()
  const notice = card(page, title)
  await notice.getByText('Bring your badge.', { exact: false }).waitFor()
  assert.equal(await page.getByRole('button', { name: /Delete/ }).count(), 0)
  assert.equal(await page.getByRole('button', { name: /Post Announcement/ }).count(), 0)
  await page.screenshot({ path: `${shotsDir}/selfservice-announcements-staff.png`, fullPage: true })
  const list = await pageApi(page, 'GET', '/admin/announcements')
  const id = list.body.data.find((a) => a.title === title).id
  assert.equal((await pageApi(page, 'DELETE', `/admin/announcements/${id}`)).status, 403)
  assert.ok((await pageApi(page, 'GET', '/admin/announcements')).body.data.some((a) => a.id === id))
  await page.context().close()
})

test('the owner uploads a document that opens from the staff page', async () => {
  const title = `Safety checklist ${Date.now()}`
  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin/hr-documents')
  await owner.getByRole('heading', { name: 'Document Library' }).waitFor()
  await card(owner, 'Employee Handbook').waitFor()
  await owner.getByRole('button', { name: /Upload Document/ }).click()
  const dialog = owner.getByRole('dialog', { name: 'Upload Document' })
  await dialog.getByLabel('Title *').fill(title)
  await dialog.locator('input[type=file]').setInputFiles({ name: 'checklist.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n%%EOF\n') })
  await dialog.getByText('checklist.pdf').waitFor()
  await dialog.getByRole('button', { name: 'Upload Document' }).click()
  await dialog.waitFor({ state: 'detached' })
  await card(owner, title).waitFor()
  await owner.screenshot({ path: `${shotsDir}/selfservice-documents.png`, fullPage: true })
  await owner.context().close()

  const page = await newPage(browser)
  await signIn(page, demo.staff)
  await page.goto(baseUrl + '/staff/documents')
  await page.getByRole('heading', { name: 'Company Documents' }).waitFor()
  const link = card(page, title).getByRole('link', { name: /Open/ })
  const href = await link.getAttribute('href')
  // A staff document is private: its link carries a short-lived signature.
  assert.match(href, /\/api\/v1\/uploads\/[0-9a-f]{32}\.pdf\?exp=\d+&sig=[\w-]+$/)
  const file = await page.request.get(href)
  assert.equal(file.status(), 200)
  assert.ok((await file.body()).toString().startsWith('%PDF'))
  await page.context().close()
})

test('the owner changes the attendance policy in the HRMS tab', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/settings?tab=hrms')
  const policy = page.getByRole('region', { name: 'Attendance & Deduction Policy' })
  const grace = policy.getByLabel('Monthly Late Grace Period (minutes)', { exact: true })
  await grace.waitFor()
  const before = (await pageApi(page, 'GET', '/admin/attendance-policy')).body.data
  const next = before.lateGraceMinutes + 7
  await grace.fill(String(next))
  const days = policy.getByRole('group', { name: 'Weekly Off Day(s)' })
  await days.getByRole('button', { name: 'Friday' }).click()
  await policy.getByRole('button', { name: 'Save Policy' }).click()
  await page.getByText('Attendance policy updated').waitFor()
  await page.screenshot({ path: `${shotsDir}/selfservice-hrms-tab.png`, fullPage: true })
  const saved = (await pageApi(page, 'GET', '/admin/attendance-policy')).body.data
  assert.equal(saved.lateGraceMinutes, next)
  assert.equal(saved.weeklyOffDays.includes('Friday'), !before.weeklyOffDays.includes('Friday'))
  // Put the day back for the other tests of this run.
  await days.getByRole('button', { name: 'Friday' }).click()
  await grace.fill(String(before.lateGraceMinutes))
  const patched = (r) => r.url().endsWith('/api/v1/admin/attendance-policy') && r.request().method() === 'PATCH'
  await Promise.all([page.waitForResponse(patched), policy.getByRole('button', { name: 'Save Policy' }).click()])
  assert.equal((await pageApi(page, 'GET', '/admin/attendance-policy')).body.data.lateGraceMinutes, before.lateGraceMinutes)
  await page.context().close()
})
