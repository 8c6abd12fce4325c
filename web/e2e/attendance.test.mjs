// Attendance, the fingerprint device and leave as the owner and an employee meet them: a manual record
// edited across midnight; the seeded device tested, mapped and synced; a leave request applied for,
// refused beyond its quota, approved, and read back on the attendance page.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, baseUrl, shotsDir, demo, demoPassword, signIn, scaled } from './lib.mjs'

// The demo business keeps its days in this zone; the browser is put there too, so that the local days
// and clock times the pages show are the business's own.
const businessZone = 'America/New_York'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId: businessZone })
  const page = await context.newPage()
  page.setDefaultTimeout(scaled(10_000))
  return page
}

// Calendar dates in the business's zone, `offset` days from today.
function zoneDate(offset = 0) {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-CA', { timeZone: businessZone, year: 'numeric', month: '2-digit', day: '2-digit' })
      .formatToParts(new Date())
      .map((p) => [p.type, p.value]),
  )
  const d = new Date(Date.UTC(Number(parts.year), Number(parts.month) - 1, Number(parts.day) + offset))
  return {
    text: d.toISOString().slice(0, 10),
    weekday: d.getUTCDay(),
    // As the attendance table writes it ("Mar 4, 2027").
    label: d.toLocaleDateString('en-US', { timeZone: 'UTC', month: 'short', day: 'numeric', year: 'numeric' }),
  }
}

const rowOf = (page, ...texts) => texts.reduce((rows, t) => rows.filter({ hasText: t }), page.getByRole('row'))

async function pick(scope, page, comboboxName, optionName) {
  await scope.getByRole('combobox', { name: comboboxName }).click()
  await page.getByRole('option', { name: optionName }).click()
}

async function showRange(page, from, to) {
  await page.getByLabel('from', { exact: true }).fill(from)
  await page.getByLabel('to', { exact: true }).fill(to)
}

test('the owner adds a record for an absent employee and moves its end past midnight', async () => {
  const page = await newPage()
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/attendance')
  await page.getByRole('heading', { name: 'Attendance' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/attendance-today.png` })

  // A past working day (Sunday is the demo's weekly off day) before the technician's sick day.
  const day = [3, 4, 5].map((n) => zoneDate(-n)).find((d) => d.weekday !== 0)
  await showRange(page, day.text, day.text)
  const absent = rowOf(page, 'Taylor Technician', day.label)
  await absent.getByText('Absent').waitFor()
  await absent.getByRole('button', { name: 'Add Record' }).click()

  const add = page.getByRole('dialog', { name: 'Add Manual Attendance' })
  await add.getByRole('combobox', { name: 'Staff Member' }).getByText(/Taylor Technician/).waitFor()
  assert.equal(await add.getByLabel('Date').inputValue(), day.text)
  await add.getByLabel('Clock In').fill('09:00')
  await add.getByLabel('Clock Out (optional)').fill('17:00')
  await add.getByRole('button', { name: 'Save Record' }).click()
  await page.getByText('Attendance record added').waitFor()
  const row = rowOf(page, 'Taylor Technician', day.label, '09:00 AM', '05:00 PM')
  await row.getByText('8 hrs').waitFor()

  await row.getByRole('button', { name: `Edit Taylor Technician ${day.text}` }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Attendance — Taylor Technician' })
  assert.equal(await edit.getByLabel('Clock In').inputValue(), '09:00')
  await edit.getByLabel('Clock In').fill('22:00')
  await edit.getByLabel('Clock Out').fill('06:30')
  await edit.getByRole('button', { name: 'Update' }).click()
  await page.getByText('Record updated').waitFor()
  // The clock-out went on the next morning: eight and a half hours, not a negative shift.
  await rowOf(page, 'Taylor Technician', day.label, '10:00 PM', '06:30 AM').getByText('8 hrs 30 mins').waitFor()
})

test('the owner tests the seeded device, maps its third user, syncs and finds the punches', async () => {
  const page = await newPage()
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/attendance')
  await page.getByRole('button', { name: 'Sync from Device' }).click()
  await page.waitForURL((url) => url.pathname === '/admin/fingerprint-devices')
  const card = page.getByRole('region', { name: '192.168.1.201:4370' })
  await card.getByText('Never synced').waitFor()
  await page.screenshot({ path: `${shotsDir}/fingerprint-devices.png` })

  await card.getByRole('button', { name: 'Edit device' }).click()
  const form = page.getByRole('dialog', { name: 'Edit Device' })
  await form.getByLabel('Admin Password').fill('not-the-password')
  await form.getByRole('button', { name: 'Test Connection' }).click()
  await form.getByText('The device refused the password').waitFor()
  await form.getByLabel('Admin Password').fill(demoPassword)
  await form.getByRole('button', { name: 'Test Connection' }).click()
  await form.getByText(/^Connected to 192\.168\.1\.201:4370/).waitFor()
  await form.getByRole('button', { name: 'Cancel' }).click()

  await card.getByRole('button', { name: 'Mappings' }).click()
  const mappings = page.getByRole('dialog', { name: 'Staff Mappings — 192.168.1.201:4370' })
  await mappings.getByRole('cell', { name: '#2', exact: true }).waitFor()
  await mappings.getByRole('button', { name: 'Load Device Users' }).click()
  await mappings.getByText('Device Users (3)').waitFor()
  await mappings.getByRole('button', { name: 'Add Mapping' }).click()
  const add = page.getByRole('dialog', { name: 'Add Staff Mapping' })
  await pick(add, page, 'Machine User ID *', '#3 — Taylor Technician')
  await pick(add, page, 'Staff Member *', /^Taylor Technician — technician@/)
  await add.getByRole('button', { name: 'Save Mapping' }).click()
  await page.getByText('Mapping added').waitFor()
  await mappings.getByRole('cell', { name: '#3', exact: true }).waitFor()
  await mappings.getByRole('button', { name: 'Close' }).first().click()

  await card.getByRole('button', { name: 'Sync' }).click()
  const done = page.getByRole('dialog', { name: 'Sync Complete' })
  await done.getByText('192.168.1.201:4370 (FP-200)').waitFor()
  const tile = async (label) => Number(await done.getByText(label).locator('xpath=preceding-sibling::p').innerText())
  const pulled = await tile('Records pulled')
  assert.ok(pulled > 0, 'the machine had punches')
  assert.equal(await tile('New punches'), pulled, 'every punch is mapped now and none was synced before')
  assert.ok((await tile('Attendance rows')) > 0)
  assert.equal(await done.getByText('Errors:').count(), 0)
  await done.getByRole('button', { name: 'Done' }).click()
  await card.getByText(/^Last sync: /).waitFor()

  // The manager's machine punches (08:57 to 18:04) are her attendance of the last working days.
  const yesterday = [1, 2, 3].map((n) => zoneDate(-n)).find((d) => d.weekday !== 0)
  await page.goto(baseUrl + '/admin/attendance')
  await showRange(page, yesterday.text, yesterday.text)
  await rowOf(page, 'Morgan Manager', yesterday.label, '08:57 AM', '06:04 PM').waitFor()
})

test('an employee applies for leave, beyond a quota is refused, and the approved day reads Paid Leave', async () => {
  // Sunday, the demo's weekly day off, takes no leave: the leave is for the next working day.
  const leaveDay = [0, 1, 2].map((n) => zoneDate(n)).find((d) => d.weekday !== 0)
  const asked = Array.from({ length: 11 }, (_, i) => zoneDate(40 + i)).filter((d) => d.weekday !== 0).length
  const employee = await newPage()
  await signIn(employee, demo.manager)
  await employee.goto(baseUrl + '/staff/leave')
  await employee.getByRole('heading', { name: 'My Leave' }).waitFor()

  // More days than the quota holds: the server's text comes back.
  await employee.getByRole('button', { name: 'Apply for Leave' }).click()
  let apply = employee.getByRole('dialog', { name: 'Apply for Leave' })
  await pick(apply, employee, 'Leave Type *', /^Sick Leave/)
  await apply.getByText('0/8 days used · 8 remaining').waitFor()
  await apply.getByLabel('Start Date *').fill(zoneDate(40).text)
  await apply.getByLabel('End Date *').fill(zoneDate(50).text)
  await apply.getByText(`${asked} day(s) requested`).waitFor()
  await apply.getByRole('button', { name: 'Submit Request' }).click()
  await employee.getByText(new RegExp(`^Not enough "Sick Leave" leave: 8 of 8 days left in \\d{4}, ${asked} requested$`)).waitFor()
  await apply.getByRole('button', { name: 'Cancel' }).click()

  await employee.getByRole('button', { name: 'Apply for Leave' }).click()
  apply = employee.getByRole('dialog', { name: 'Apply for Leave' })
  await pick(apply, employee, 'Leave Type *', /^Annual Leave/)
  await apply.getByLabel('Start Date *').fill(leaveDay.text)
  await apply.getByLabel('End Date *').fill(leaveDay.text)
  await apply.getByLabel('Reason').fill('Moving house')
  await apply.getByRole('button', { name: 'Submit Request' }).click()
  await employee.getByText('Leave request submitted').waitFor()
  await rowOf(employee, 'Annual Leave', 'Pending').waitFor()

  const owner = await newPage()
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin/leave')
  await owner.getByRole('heading', { name: 'Leave Management' }).waitFor()
  await owner.screenshot({ path: `${shotsDir}/leave-management.png` })
  await rowOf(owner, 'Morgan Manager', 'Annual Leave', 'Pending').getByRole('button', { name: 'Review' }).click()
  const review = owner.getByRole('dialog', { name: 'Review Leave Request' })
  await review.getByText('Moving house').waitFor()
  await review.getByLabel('Notes (optional)').fill('Enjoy the new place')
  await review.getByRole('button', { name: 'Approve' }).click()
  await owner.getByText('Leave approved').waitFor()
  await rowOf(owner, 'Morgan Manager', 'Annual Leave', 'Approved', 'Enjoy the new place').waitFor()

  await owner.goto(baseUrl + '/admin/attendance')
  await showRange(owner, leaveDay.text, leaveDay.text)
  await rowOf(owner, 'Morgan Manager').getByText('Paid Leave').waitFor()

  await employee.reload()
  await rowOf(employee, 'Annual Leave', 'Approved').waitFor()
})

test('an employee on probation learns it when opening the leave dialog, not on submitting', async () => {
  const employee = await newPage()
  await signIn(employee, demo.staff)
  await employee.goto(baseUrl + '/staff/leave')
  await employee.getByRole('button', { name: 'Apply for Leave' }).click()
  const apply = employee.getByRole('dialog', { name: 'Apply for Leave' })
  await apply.getByRole('note').getByText('Employees on probation cannot apply for leave').waitFor()
  await apply.getByRole('combobox', { name: 'Leave Type *' }).click()
  const annual = employee.getByRole('option', { name: /^Annual Leave/ })
  assert.equal(await annual.getAttribute('aria-disabled'), 'true')
  await annual.getByText('Unavailable').waitFor()
  await employee.screenshot({ path: `${shotsDir}/leave-probation.png` })
  await employee.context().close()
})

test('the check-in desk shows a leave day as a leave row that cannot be edited', async () => {
  const page = await newPage()
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/medical/staff-checkin')
  await page.getByRole('heading', { name: 'Staff Check-In / Out' }).waitFor()
  // The seed gave the technician an approved sick day two days ago.
  await page.getByLabel('Viewing date:').fill(zoneDate(-2).text)
  const row = rowOf(page, 'Taylor Technician', 'On Leave')
  await row.waitFor()
  assert.equal(await row.getByRole('button', { name: 'Edit Taylor Technician' }).isDisabled(), true)
  await page.screenshot({ path: `${shotsDir}/staff-checkin.png` })
})
