// The colours of a project's status chip: Active green, Completed grey, On Hold yellow, Cancelled red,
// any other (Planning) blue.

const statusClasses: Record<string, string> = {
  Active: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300',
  Completed: 'bg-gray-200 text-gray-800 dark:bg-gray-800 dark:text-gray-200',
  'On Hold': 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-300',
  Cancelled: 'bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300',
}
const otherStatus = 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300'

export const statusChipClasses = (status: string) => statusClasses[status] ?? otherStatus
