// The signed-in employee's own performance reviews (the server answers only theirs).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { RootState } from '@core/store'
import { readList } from '../jobs/workplaceRequests'

export interface MyReview {
  id: string
  reviewYear: number
  rating: number | null
  comments: string | null
  goals: string | null
  status: 'draft' | 'submitted' | 'acknowledged' | string
  reviewedBy: { name?: string | null } | null
}

export interface EmployeeReviewsState {
  reviews: MyReview[]
  loading: boolean
  error: string | null
}

export const initialState: EmployeeReviewsState = { reviews: [], loading: false, error: null }

export const fetchAll = createAsyncThunk<MyReview[], void, { rejectValue: string }>(
  'employee/reviews/fetchAll',
  async (_, { rejectWithValue }) => {
    try {
      return await readList<MyReview>('/admin/reviews')
    } catch {
      return rejectWithValue('Failed to fetch reviews')
    }
  },
)

const slice = createSlice({
  name: 'employee/reviews',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchAll.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchAll.fulfilled, (state, action) => {
        state.loading = false
        state.reviews = action.payload
      })
      .addCase(fetchAll.rejected, (state, action) => {
        state.loading = false
        state.reviews = []
        state.error = action.payload ?? 'Failed to fetch reviews'
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    reviews: EmployeeReviewsState
  }
}

export const selectEmployeeReviews = (state: RootState) => state.employee.reviews
