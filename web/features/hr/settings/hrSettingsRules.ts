// Rules of the HR settings tab: which cards a user meets, the week-day toggles and the number fields.

export const weekDays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday']

/** Removes the day when present, else appends it: the list keeps the order of clicking. */
export function toggleOffDay(days: readonly string[], day: string): string[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day]
}

/** "1 day per employee", "0 days per employee", "2 days per employee". */
export function perEmployeeText(totalDays: number): string {
  return `${totalDays} day${totalDays === 1 ? '' : 's'} per employee`
}

/** A whole number typed in a field; 0 when it is not a number. */
export function wholeOrZero(text: string): number {
  const n = parseInt(text, 10)
  return Number.isNaN(n) ? 0 : n
}

/** A decimal typed in a field; 0 when it is not a number. */
export function decimalOrZero(text: string): number {
  const n = parseFloat(text)
  return Number.isNaN(n) ? 0 : n
}

/** The policy card: the user's own codes are empty (an owner) or hold "manage_payroll". */
export function showsPolicyCard(codes: readonly string[] | null | undefined): boolean {
  const list = codes ?? []
  return list.length === 0 || list.includes('manage_payroll')
}

/** A days value the quota editor may save: a whole number of at least 1. */
export function validQuotaDays(text: string): boolean {
  return /^\s*\d+\s*$/.test(text) && wholeOrZero(text) >= 1
}
