// The signed-in employee's own performance reviews (the server answers only theirs).
import type { RootState } from '@core/store'
import { ownListSlice, type OwnListState } from './ownListSlice'

export interface MyReview {
  id: string
  reviewYear: number
  rating: number | null
  comments: string | null
  goals: string | null
  status: 'draft' | 'submitted' | 'acknowledged' | string
  reviewedBy: { name?: string | null } | null
}

export type EmployeeReviewsState = OwnListState<'reviews', MyReview>

const slice = ownListSlice<'reviews', MyReview>('employee/reviews', 'reviews', () => '/admin/reviews', 'Failed to fetch reviews')

export const { initialState, fetchAll } = slice
export default slice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    reviews: EmployeeReviewsState
  }
}

export const selectEmployeeReviews = (state: RootState) => state.employee.reviews
